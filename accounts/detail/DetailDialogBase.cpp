/*
 * Shared machinery of the detail dialogs: the list in its skin placeholder, page loading through
 * FetchDetailPage, paging through PageToRequest, and the row pane of time and content. A page turn
 * runs ChangePage or GoToTypedPage, then PageToRequest on the current m_page texts, then TurnTo,
 * LoadPage, the footer and AfterPageChange. LoadPage calls the subclass hooks Columns, ItemFields
 * and RowCells; list notifications reach OnListClick. m_listDetail and m_editContent are
 * QPointers, so methods check them before use. CreateDetailList must precede LoadPage.
 */
#include "accounts/detail/DetailDialogBase.h"

#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinWindow.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/controls/MarginTextEdit.h"
#include "shell/frame/ContentFont.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace accounts {

using platform::skin::SkinControl;

namespace {
const QString kContentPlaceholder = QStringLiteral("edit_AfterSendInfoDetail_SmsInfo");
const QString kTimeEdit = QStringLiteral("edit_AfterSendInfoDetail_SendTime");
const QString kInfoNote = QStringLiteral("static_AfterSendInfoDetail_InfoNote");
} // namespace

CDetailDialogBase::CDetailDialogBase(const QString& sendId, const Shape& shape, QWidget* parent)
    : SkinDialog(parent), m_strSendId(sendId), m_shape(shape)
{
}

CDetailDialogBase::~CDetailDialogBase() = default;

bool CDetailDialogBase::CreateDetailList()
{
    // The placeholder is looked up only when a skin window exists.
    SkinControl* holder = GetSkinWindow() ? FindControl(QString::fromUtf16(m_shape.listPlaceholder)) : nullptr;
    if (!holder)
        return false;
    auto* list = new shell::CRSListCtrl();
    // The control id must be m_shape.listId, since OnListNotify keeps only notifications whose
    // idFrom matches it.
    list->Create(shell::WS_VISIBLE | shell::LVS_SINGLESEL, QRect(), GetHwnd(), m_shape.listId);
    list->SetExtendedStyle(list->GetExtendedStyle() | shell::LVS_EX_FULLROWSELECT);
    holder->AttachChild(list);
    // The list is the connection's context, so the connection goes away with the list.
    QObject::connect(list, &shell::CRSListCtrl::listNotify, list,
                     [this](const shell::ListNotify& notify) { OnListNotify(notify); });
    m_listDetail = list;
    return true;
}

bool CDetailDialogBase::LoadPage(const QString& page, bool insertColumns)
{
    if (!m_listDetail)
        return false;
    // TurnTo passes false, so the columns are added only with the first load.
    if (insertColumns) {
        const QList<DetailColumn> columns = Columns();
        for (int c = 0; c < columns.size(); ++c)
            m_listDetail->InsertColumn(c, columns.at(c).title, columns.at(c).format, columns.at(c).width);
    }
    // The page size asked for is the last reply's text, "20" before any reply.
    const DetailPage reply =
        FetchDetailPage(QString::fromUtf16(m_shape.apiType), m_strSendId, page, m_page.pageSize, ItemFields());
    // On failure the page state and the rows on show stay as they were, and the user is told why
    // before this returns.
    if (!reply.Ok()) {
        ShowDetailFetchFailure(reply);
        return false;
    }
    // The texts are kept as the service sent them; PageToRequest and FirstSequenceNumber parse
    // them when needed.
    m_page.curPage = reply.curPage;
    m_page.totalPages = reply.totalPages;
    m_page.pageSize = reply.pageSize;

    m_listDetail->DeleteAllItems();
    // E.g. cur "3", size "20" and 5 rows give first 41, so the rows are numbered 41 to 45.
    const qint64 first = FirstSequenceNumber(m_page, qint64(reply.rows.size()));
    for (size_t n = 0; n < reply.rows.size(); ++n) {
        const QStringList cells = RowCells(reply, reply.rows[n], first + qint64(n));
        // The first cell goes in with InsertItem; the rest are set on the returned index, and a
        // missing first cell inserts an empty text.
        const int item = m_listDetail->InsertItem(int(n), cells.value(0));
        for (int c = 1; c < cells.size(); ++c)
            m_listDetail->SetItemText(item, c, cells.at(c));
    }
    return true;
}

void CDetailDialogBase::ConnectPageEdit()
{
    if (!m_shape.pageEdit)
        return;
    SkinControl* control = FindControl(QString::fromUtf16(m_shape.pageEdit));
    auto* edit = qobject_cast<QLineEdit*>(control ? control->GetEditHwnd() : nullptr);
    // Typing pages only when the found edit carries the expected control id; otherwise the edit
    // stays unhooked.
    if (!edit || platform::skin::ControlIdOf(edit) != m_shape.pageEditId)
        return;
    // Each text change tries the typed page; nothing loads unless it parses to 1..total.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { GoToTypedPage(); });
}

bool CDetailDialogBase::SelectFirstRow()
{
    if (!m_listDetail || m_listDetail->GetItemCount() < 1)
        return false;
    m_listDetail->SetItemState(0, shell::LVIS_SELECTED, shell::LVIS_SELECTED);
    return true;
}

void CDetailDialogBase::ShowDetailPageFooter()
{
    SetControlText(QString::fromUtf16(m_shape.footer), DetailPageFooter(m_page));
}

void CDetailDialogBase::SetControlText(const QString& name, const QString& text)
{
    if (SkinControl* control = FindControl(name)) {
        control->SetText(text);
        control->Redraw();
    }
}

void CDetailDialogBase::CreateDetailContentEdit()
{
    SkinControl* holder = FindControl(kContentPlaceholder);
    if (!holder)
        return;
    auto* edit = new shell::MarginTextEdit(6, 6);
    platform::skin::SetControlId(edit, kContentEditId);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setFont(m_fontContent);
    // (80,80,80) on white; the skin's style sheet would otherwise colour the text as it colours
    // every widget's.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, QColor(0x50, 0x50, 0x50));
    edit->setPalette(palette);
    // The style sheet repeats the palette colours so the skin's sheet does not override them.
    edit->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #505050; background: #ffffff; }"));
    holder->AttachChild(edit);
    edit->show();
    m_editContent = edit;
}

void CDetailDialogBase::CreateRowPane(const QString& summary)
{
    // The font is made first because CreateDetailContentEdit applies m_fontContent.
    m_fontContent = shell::MakeContentFont();
    CreateDetailContentEdit();
    if (!GetSkinWindow())
        return;
    if (SkinControl* time = FindControl(kTimeEdit)) {
        if (auto* edit = qobject_cast<QLineEdit*>(time->GetEditHwnd()))
            edit->setReadOnly(true);
    }
    if (m_editContent)
        m_editContent->setReadOnly(true);
    SetControlText(kInfoNote, summary);
    // The opening footer ignores the reply's page size and current page.
    SetControlText(QString::fromUtf16(m_shape.footer), OpeningPageFooter(m_page));
}

bool CDetailDialogBase::ShowSelectedRow()
{
    // GetNextItem from -1 gives the first selected row, or -1 when none is selected.
    const int row = m_listDetail ? m_listDetail->GetNextItem(-1, shell::LVNI_SELECTED) : -1;
    if (row < 0 || !GetSkinWindow())
        return false;
    // Columns 2 and 3 hold content and time in the RowCells of the dialogs that use this pane.
    const QString content = m_listDetail->GetItemText(row, 2).trimmed();
    const QString time = m_listDetail->GetItemText(row, 3).trimmed();
    if (SkinControl* edit = FindControl(kTimeEdit))
        edit->SetText(time);
    if (m_editContent)
        m_editContent->setPlainText(content);
    return true;
}

int CDetailDialogBase::OnFirstPage(SkinControl* control, intptr_t, intptr_t)
{
    ChangePage(PageAction::First, control);
    return 0;
}

int CDetailDialogBase::OnPrevPage(SkinControl* control, intptr_t, intptr_t)
{
    ChangePage(PageAction::Previous, control);
    return 0;
}

int CDetailDialogBase::OnNextPage(SkinControl* control, intptr_t, intptr_t)
{
    ChangePage(PageAction::Next, control);
    return 0;
}

int CDetailDialogBase::OnLastPage(SkinControl* control, intptr_t, intptr_t)
{
    ChangePage(PageAction::Last, control);
    return 0;
}

void CDetailDialogBase::ChangePage(PageAction action, SkinControl* clicked)
{
    // A page button first empties the page-number edit, whether or not the page changes.
    if (m_shape.pageEdit && clicked) {
        if (SkinControl* edit = clicked->FindControl(QString::fromUtf16(m_shape.pageEdit))) {
            edit->SetText(QString());
            edit->Redraw();
        }
    }
    // With no page to ask for, nothing is fetched and the footer stays as it is.
    if (const std::optional<QString> page = PageToRequest(action, m_page))
        TurnTo(action, *page);
}

void CDetailDialogBase::GoToTypedPage()
{
    SkinControl* edit = FindControl(QString::fromUtf16(m_shape.pageEdit));
    if (!edit)
        return;
    // E.g. with total "5", typing "7" does nothing and typing "3" loads page "3".
    if (const std::optional<QString> page = PageToRequest(PageAction::Go, m_page, edit->GetText()))
        TurnTo(PageAction::Go, *page);
}

void CDetailDialogBase::TurnTo(PageAction action, const QString& page)
{
    // A failed load leaves the footer alone and skips AfterPageChange.
    if (!LoadPage(page, false))
        return;
    ShowDetailPageFooter();
    AfterPageChange(action);
}

void CDetailDialogBase::OnListNotify(const shell::ListNotify& notify)
{
    // Other controls' notifications and codes other than a click are ignored.
    if (notify.idFrom == m_shape.listId && notify.code == shell::NM_CLICK)
        OnListClick();
}

} // namespace accounts
