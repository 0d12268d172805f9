/*
 * Turns the text typed in the message edit into what is shown and what is sent. On ordinary pages
 * the text is previewed page by page and counted. On per-row and reminder pages the text is a
 * template: RowTextComposer fills each recipient row's content from it. The composer scans the
 * template once, then either joins pre-cut segments or falls back to a chain of replacements that
 * gives the same result. Every change of the edit runs OnSmsContentChanged, which caps the length
 * and then updates the preview, the row texts and the counters. SetSmsContent is the single way
 * code changes the text, so that the handler runs exactly once.
 */
#include "messaging/Composing.h"

#include "core/util/TextRules.h"
#include "messaging/SendPages.h"
#include "messaging/SendTypes.h"
#include "platform/skin/SkinWindow.h"
#include "shell/db/CustomFields.h"
#include "shell/dialogs/ImportColumnTitle.h"
#include "shell/dialogs/PopupPlacement.h"
#include "shell/frame/CMainFrame.h"
#include "shell/login/LoginGlobals.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimer>

#include <array>

namespace messaging {

using platform::skin::SkinControl;

namespace {

// Part length of the counters and the preview when no send type matches.
constexpr int kComposingPartLength = 70;

// The redraw of a label, left for the event loop (the change handler does not wait for it). It
// holds the label's widget only, which may be gone by then.
void PostRedraw(SendPages& pages, const char16_t* name)
{
    SkinControl* label = pages.FindControl(name);
    QWidget* widget = label ? label->Widget() : nullptr;
    if (!widget)
        return;
    // The widget is the timer's context object, so Qt drops the call if the widget is destroyed
    // before the event loop gets to it.
    QTimer::singleShot(0, widget, [widget] { widget->update(); });
}

void SetLabel(SkinControl* control, int value)
{
    if (control)
        control->SetText(QString::number(value));
}

QString EditText(const SendPages& pages)
{
    return pages.m_editSmsContent ? pages.m_editSmsContent->toPlainText() : QString();
}

// These are the pages whose edit text is previewed as it is, rather than composed into per-row
// texts.
bool IsOrdinaryPage(const SendPages& pages)
{
    return !pages.m_bPerSms && pages.m_nSendPageMode != kModeReminderSms;
}

// Rows imported with a content column bring their own texts.
bool RowsBringTheirTexts(const SendPages& pages)
{
    return pages.m_bPerSms && pages.m_nRecipientSource == 1;
}

void SetPreview(SendPages& pages, const QString& text)
{
    if (SkinControl* preview = pages.FindControl(u"layout_SendBusiSms_rightbottom")) {
        preview->SetText(text);
        preview->Redraw();
    }
}

void SetPageLabel(SendPages& pages)
{
    if (SkinControl* label = pages.FindControl(u"layout_TextPageShow")) {
        label->SetText(QStringLiteral("第%1页/共%2页").arg(pages.m_nTextPreviewPage).arg(pages.m_nTextPreviewPageCount));
        label->Redraw();
    }
}

// The display names of the custom fields M_custom1..M_custom5 (empty: the field has no row); a
// later row of the same key wins.
std::array<QString, 5> CustomFieldNames(const std::vector<shell::CustomFieldDef>& fields)
{
    // Keys are compared case-insensitively, so a key such as m_CUSTOM2 fills slot 1.
    std::array<QString, 5> names;
    for (const shell::CustomFieldDef& field : fields)
        for (int i = 0; i < 5; ++i)
            if (field.C_Custom.compare(QStringLiteral("M_custom%1").arg(i + 1), Qt::CaseInsensitive) == 0)
                names[i] = field.C_Name;
    return names;
}

} // namespace

// ---- per-row texts -------------------------------------------------------------------------------

RowTextComposer::RowTextComposer(QString text, bool columns, const std::vector<shell::CustomFieldDef>& customFields)
    : m_text(std::move(text))
{
    // Steps are laid out in a fixed order: the 26 import column titles (only with columns), then
    // the four fixed fields, then the five custom fields. This index order is the order in which
    // Chain replaces.
    if (columns)
        for (int i = 0; i < 26; ++i)
            m_steps.push_back({QLatin1Char('<') + shell::ImportColumnTitle(i) + QLatin1Char('>'), int(RecipientField::ColA) + i});
    m_steps.push_back({QStringLiteral("<姓名>"), int(RecipientField::Name)});
    m_steps.push_back({QStringLiteral("<手机>"), int(RecipientField::Mobile)});
    m_steps.push_back({QStringLiteral("<称呼>"), int(RecipientField::CallName)});
    m_steps.push_back({QStringLiteral("<性别>"), int(RecipientField::Sex)});
    const std::array<QString, 5> names = CustomFieldNames(customFields);
    for (int i = 0; i < 5; ++i) {
        const bool hasRow = std::any_of(customFields.begin(), customFields.end(), [i](const shell::CustomFieldDef& f) {
            return f.C_Custom.compare(QStringLiteral("M_custom%1").arg(i + 1), Qt::CaseInsensitive) == 0;
        });
        // A custom field with no row gets an empty placeholder, which is never matched. A field
        // that has a row but an empty name still gets "<>".
        m_steps.push_back({hasRow ? QLatin1Char('<') + names[i] + QLatin1Char('>') : QString(),
                           int(RecipientField::Custom1) + i});
    }
    // m_presentSteps holds, in step order, the steps whose placeholder occurs in the template.
    // m_firstPresent is the first of them and stays negative when there is none.
    for (int i = 0; i < int(m_steps.size()); ++i)
        if (!m_steps[i].placeholder.isEmpty() && m_text.contains(m_steps[i].placeholder)) {
            m_presentSteps.push_back(i);
            if (m_firstPresent < 0)
                m_firstPresent = i;
        }

    // The template cut into text and placeholders, left to right. A custom field whose name holds
    // '<' or '>' leaves the chain to do it all.
    m_clean = std::none_of(m_steps.begin(), m_steps.end(), [](const Step& step) {
        // Only the empty placeholder is shorter than 2, and it has no inner text to check.
        if (step.placeholder.size() < 2)
            return false;
        const QStringView inner = QStringView(step.placeholder).sliced(1, step.placeholder.size() - 2);
        return inner.contains(QLatin1Char('<')) || inner.contains(QLatin1Char('>'));
    });
    qsizetype literalFrom = 0;
    // Any '>' outside a matched placeholder, or a '<' where no held placeholder starts, gives up
    // the segments. Example: "Hi <姓名>!" yields literal (0,3), then step <姓名> at (3,4), then
    // literal (7,1).
    for (qsizetype at = 0; at < m_text.size() && m_clean;) {
        const QChar c = m_text[at];
        if (c == QLatin1Char('>')) {
            m_clean = false;
        } else if (c == QLatin1Char('<')) {
            const auto match = std::find_if(m_presentSteps.begin(), m_presentSteps.end(), [&](int step) {
                return QStringView(m_text).mid(at).startsWith(m_steps[step].placeholder);
            });
            if (match == m_presentSteps.end()) {
                m_clean = false;
                break;
            }
            if (at > literalFrom)
                m_segments.push_back({-1, literalFrom, at - literalFrom});
            m_segments.push_back({*match, at, m_steps[*match].placeholder.size()});
            at += m_steps[*match].placeholder.size();
            literalFrom = at;
            continue;
        }
        ++at;
    }
    // The trailing literal after the last placeholder, if any.
    if (m_clean && literalFrom < m_text.size())
        m_segments.push_back({-1, literalFrom, m_text.size() - literalFrom});
}

// This also fails when a held placeholder's value contains '<' or '>'. Such a value could form a
// placeholder for a later step of the chain, so only Chain gives the right text.
bool RowTextComposer::FillsCleanly(const RecipientRow& row) const
{
    if (!m_clean)
        return false;
    for (int step : m_presentSteps) {
        const QString& value = row.Field(RecipientField(m_steps[step].field));
        if (value.contains(QLatin1Char('<')) || value.contains(QLatin1Char('>')))
            return false;
    }
    return true;
}

QString RowTextComposer::Chain(const RecipientRow& row) const
{
    QString text = m_text;
    // Until the first replacement the text is the template, so the steps before the first
    // placeholder it holds change nothing; once no '<' is left, no placeholder can match.
    for (int i = m_firstPresent; i < int(m_steps.size()); ++i) {
        const Step& step = m_steps[i];
        if (step.placeholder.isEmpty())
            continue;
        if (!text.contains(QLatin1Char('<')))
            break;
        // Every occurrence is replaced, including ones brought in by an earlier value. For
        // example, a name of "<手机>" becomes the mobile number, because <手机> is replaced after
        // <姓名>.
        text.replace(step.placeholder, row.Field(RecipientField(step.field)));
    }
    return text;
}

QString RowTextComposer::Compose(const RecipientRow& row, bool& cut) const
{
    QString text;
    // Without any held placeholder, every row gets the template unchanged.
    if (m_firstPresent < 0) {
        text = m_text;
    } else if (FillsCleanly(row)) {
        // No value brings a '<' or '>', so no placeholder can form that the template did not
        // hold: each is replaced by its own value, as the chain would.
        qsizetype length = 0;
        // The exact length is summed first so the appends below need one allocation.
        for (const Segment& segment : m_segments)
            length += segment.step < 0 ? segment.length : row.Field(RecipientField(m_steps[segment.step].field)).size();
        text.reserve(length);
        for (const Segment& segment : m_segments) {
            if (segment.step < 0)
                text.append(QStringView(m_text).mid(segment.from, segment.length));
            else
                text.append(row.Field(RecipientField(m_steps[segment.step].field)));
        }
    } else {
        text = Chain(row);
    }
    // Whichever path built the text, it is cut to kMaxMessageLength, and `cut` reports that it
    // was.
    cut = text.size() > kMaxMessageLength;
    if (cut)
        text.truncate(kMaxMessageLength);
    return text;
}

bool ComposeRowTexts(std::vector<RecipientRow>& rows, const QString& text, bool columns,
                     const std::vector<shell::CustomFieldDef>& customFields)
{
    // One composer serves all rows, so the template is scanned only once. Every row's content is
    // overwritten, and the result tells whether any row was cut.
    const RowTextComposer composer(text, columns, customFields);
    bool anyCut = false;
    for (RecipientRow& row : rows) {
        bool cut = false;
        row.SetContent(composer.Compose(row, cut));
        anyCut = anyCut || cut;
    }
    return anyCut;
}

// ---- the change of the text ----------------------------------------------------------------------

void ConnectSmsContentEdit(SendPages& pages)
{
    // `pages` is captured by reference, so it has to outlive the edit; the edit as context ends
    // the connection with it.
    if (QPlainTextEdit* edit = pages.m_editSmsContent)
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [&pages] { OnSmsContentChanged(pages); });
}

void SetSmsContent(SendPages& pages, const QString& text)
{
    if (QPlainTextEdit* edit = pages.m_editSmsContent) {
        {
            // The blocker stops setPlainText from firing textChanged, so the single handler call
            // below runs after the cursor has moved.
            const QSignalBlocker quiet(edit);
            edit->setPlainText(text);
        }
        edit->moveCursor(QTextCursor::End);
    }
    OnSmsContentChanged(pages);
}

void OnSmsContentChanged(SendPages& pages)
{
    if (!pages.Window())
        return;
    const QString text = EditText(pages).trimmed();
    const int length = int(text.size());
    // When the text is too long, a warning is shown and the trimmed text, cut to the limit, is put
    // back. That nested change then fills the preview and counters, and the return stops them
    // being done twice. Because the text is trimmed, surrounding whitespace is lost.
    if (length > kMaxMessageLength) {
        pages.ShowMessage(QStringLiteral("当前输入内容，已经超过信息最大值！"));
        SetSmsContent(pages, text.left(kMaxMessageLength));
        return;
    }

    SkinControl* typeCombo = pages.FindControl(u"combobox_sendType");
    if (IsOrdinaryPage(pages)) {
        if (!typeCombo)
            return;
        // With a send type chosen, the preview is paged by that type's part length. Without one,
        // the whole text shows as a single page.
        if (!typeCombo->GetText().trimmed().isEmpty()) {
            ShowTextPreviewPage(pages);
        } else {
            SetPreview(pages, text);
            pages.m_nTextPreviewPage = 1;
            pages.m_nTextPreviewPageCount = 1;
            SetPageLabel(pages);
        }
    } else {
        if (!RowsBringTheirTexts(pages)) {
            // Import columns become placeholders only for per-row rows from source 2.
            const bool columns = pages.m_bPerSms && pages.m_nRecipientSource == 2;
            if (ComposeRowTexts(pages.m_vecRecipients, text, columns, pages.Frame().m_vecCustomFields))
                pages.ShowMessage(QStringLiteral("当前表格中有些行的发送内容，已经超过信息最大值！500"));
            if (shell::CRSListCtrl* list = pages.List(RecipientPage::Sms))
                pages.RefreshRecipientPage(*list);
        }
        // The page label stays visible on these pages: it counts the pages of this text too.
        ShowTextPreviewPage(pages);
    }

    // The counters need the type combo, and they count the trimmed text.
    if (!typeCombo)
        return;
    WriteCounters(pages, length, ChosenPartLength(pages, kComposingPartLength), false);
}

// Writes the length, the part length and the number of parts. The part-length label is queued for
// redraw only when redrawPart is set.
void WriteCounters(SendPages& pages, int length, int partLength, bool redrawPart)
{
    SetLabel(pages.FindControl(u"static_sendOtherInfoNote2"), length);
    PostRedraw(pages, u"static_sendOtherInfoNote2");
    SetLabel(pages.FindControl(u"static_sendOtherInfoNote4"), partLength);
    if (redrawPart)
        PostRedraw(pages, u"static_sendOtherInfoNote4");
    SetLabel(pages.FindControl(u"static_sendOtherInfoNote6"), core::CountSmsParts(length, partLength));
    PostRedraw(pages, u"static_sendOtherInfoNote6");
}

// ---- the preview ---------------------------------------------------------------------------------

int CharsPerPart(int partLength)
{
    // A part length of 60 is used whole, and any other loses 4 characters (70 gives 66). At 4 or
    // below it falls back to the part length itself, at least 1, so a page never has zero or
    // negative width.
    const int perPart = partLength == 60 ? 60 : partLength - 4;
    return perPart > 0 ? perPart : qMax(partLength, 1);
}

QString PreviewPageText(const QString& text, int page, int pageCount, int partLength)
{
    if (pageCount <= 1)
        return text;
    const int perPart = CharsPerPart(partLength);
    // Page p starts at (p-1)*perPart. For example, at part length 70, page 3 starts at character
    // 132.
    return text.mid(qsizetype(page - 1) * perPart, perPart);
}

void ShowTextPreviewPage(SendPages& pages)
{
    if (!pages.Window() || !pages.FindControl(u"combobox_sendType"))
        return;
    const QString text = EditText(pages).trimmed();
    const int partLength = ChosenPartLength(pages, kComposingPartLength);
    // A current page beyond a recount that shrank, for example after deleting text, goes back to
    // page 1.
    pages.m_nTextPreviewPageCount = core::CountSmsParts(int(text.size()), partLength);
    if (pages.m_nTextPreviewPage > pages.m_nTextPreviewPageCount)
        pages.m_nTextPreviewPage = 1;
    SetPageLabel(pages);

    const int page = pages.m_nTextPreviewPage;
    const int count = pages.m_nTextPreviewPageCount;
    QString shown = PreviewPageText(text, page, count, partLength);
    // Multi-page previews get a "page/count" prefix, or "page/count)", depending on the
    // long-message option. Any other choice leaves the text bare.
    if (count > 1) {
        if (SkinControl* option = pages.FindControl(u"combobox_sendLongSmsSel")) {
            const QString chosen = option->GetText().trimmed();
            if (chosen.compare(QStringLiteral("添加不含括号的页码"), Qt::CaseInsensitive) == 0)
                shown = QStringLiteral("%1/%2%3").arg(page).arg(count).arg(shown);
            else if (chosen.compare(QStringLiteral("添加含单括号的页码"), Qt::CaseInsensitive) == 0)
                shown = QStringLiteral("%1/%2)%3").arg(page).arg(count).arg(shown);
        }
    }
    SetPreview(pages, shown);
}

int OnPrevTextPage(SendPages& pages)
{
    // Moves back one page and redraws only when there is an earlier page.
    if (pages.m_nTextPreviewPage > 1) {
        --pages.m_nTextPreviewPage;
        ShowTextPreviewPage(pages);
    }
    return 0;
}

int OnNextTextPage(SendPages& pages)
{
    // Moves forward one page and redraws only when there is a later page.
    if (pages.m_nTextPreviewPage < pages.m_nTextPreviewPageCount) {
        ++pages.m_nTextPreviewPage;
        ShowTextPreviewPage(pages);
    }
    return 0;
}

void ResetComposing(SendPages& pages)
{
    // The clear is blocked, so no change handler runs and the labels are reset by hand below. The
    // part-length label keeps its value.
    if (QPlainTextEdit* edit = pages.m_editSmsContent) {
        const QSignalBlocker quiet(edit);
        edit->clear();
    }
    SetPreview(pages, QString());
    pages.m_nTextPreviewPage = 1;
    pages.m_nTextPreviewPageCount = 1;
    SetPageLabel(pages);
    for (const char16_t* name : {u"static_sendOtherInfoNote2", u"static_sendOtherInfoNote6"})
        if (SkinControl* label = pages.FindControl(name)) {
            label->SetText(QStringLiteral("0"));
            label->Redraw();
        }
}

// ---- composing aids ------------------------------------------------------------------------------

int ShowPageNumberPopup(SkinControl* combo)
{
    shell::ShowPopupListUnder(combo, {QStringLiteral("不添加页码"), QStringLiteral("添加不含括号的页码"),
                                      QStringLiteral("添加含单括号的页码")},
                              shell::PopupListHeight(3));
    return 0;
}

int ShowInsertFieldPopup(SendPages& pages, SkinControl* combo)
{
    // No field list is offered for rows that bring their own texts or for source 3.
    if (RowsBringTheirTexts(pages) || pages.m_nRecipientSource == 3)
        return 0;
    QStringList items;
    int height = shell::PopupListHeight(6);
    if (pages.m_bPerSms && pages.m_nRecipientSource == 2) {
        // For per-row imports, the list holds the titles of the first m_nImportColumnCount-1
        // columns, at most 26 of them.
        for (int i = 0; i < pages.m_nImportColumnCount - 1 && i < 26; ++i)
            items << shell::ImportColumnTitle(i);
        height = shell::PopupListHeight(items.size(), 6); // no empty row under the last column
    } else {
        items << QStringLiteral("手机") << QStringLiteral("姓名") << QStringLiteral("称呼") << QStringLiteral("性别");
        // All five custom names are listed, so a field without a row shows as an empty item.
        for (const QString& name : CustomFieldNames(pages.Frame().m_vecCustomFields))
            items << name;
    }
    shell::ShowPopupListUnder(combo, items, height);
    return 0;
}

int OnAddFieldColTip(SendPages& pages)
{
    if (RowsBringTheirTexts(pages) || !pages.m_editSmsContent)
        return 0;
    SkinControl* field = pages.FindControl(u"combobox_selinsertcol");
    const QString name = field ? field->GetText().trimmed() : QString();
    if (name.isEmpty())
        return 0;
    const QString text = EditText(pages);
    // The placeholder goes at the end of the selection, keeping the selection rather than
    // replacing it. For example, "Dear " with the cursor at 5 becomes "Dear <姓名>".
    const int end = pages.m_editSmsContent->textCursor().selectionEnd();
    SetSmsContent(pages, text.left(end) + QLatin1Char('<') + name + QLatin1Char('>') + text.mid(end));
    return 0;
}

int OnInsertSignature(SendPages& pages)
{
    const QString text = EditText(pages);
    const QString sign = shell::g_strSignName.Value();
    // The limit is checked against the untrimmed text, and the signature is appended at its end.
    if (text.size() + sign.size() > kMaxMessageLength) {
        pages.ShowMessage(QStringLiteral("无法插入签名，短信长度超出信息长度最大值,若想插入签名，请删减短信！"));
        return 0;
    }
    SetSmsContent(pages, text + sign);
    return 0;
}

} // namespace messaging
