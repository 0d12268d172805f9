/*
 * Draws a horizontal header view from a skin bitmap instead of the style. LoadHeaderSkin returns
 * at once while an image is held, so SetSkinFolder clears the image before reloading, and
 * paintEvent calls it again so that a skin that appears after construction is picked up. Each
 * paint first fills the viewport with the bitmap's top-left corner. It then draws every visible
 * section in visual order, with sliced ends and an elided centred title, and finally the space
 * after the last section.
 */
#include "shell/controls/CRSHeaderCtrl.h"

#include "platform/ui/CurrentSkin.h"

#include <QPainter>
#include <QPaintEvent>

namespace shell {
namespace {

const QColor kHeaderText(70, 70, 70);

} // namespace

CRSHeaderCtrl::CRSHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    m_fontHeader.setFamily(QStringLiteral("Arial"));
    m_fontHeader.setPixelSize(12);
    m_fontHeader.setWeight(QFont::Bold);
    setFont(m_fontHeader);
    setSectionsClickable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignCenter);
    setFixedHeight(kHeight);
}

void CRSHeaderCtrl::SetSkinFolder(const QString& folder)
{
    m_skinFolder = folder;
    // Without this reset, LoadHeaderSkin would keep the old folder's image.
    m_hHeaderBitmap = QImage();
    LoadHeaderSkin();
    viewport()->update();
}

void CRSHeaderCtrl::LoadHeaderSkin()
{
    if (!m_hHeaderBitmap.isNull())
        return;
    // A folder set through SetSkinFolder wins; the current skin's folder is only the fallback.
    QString folder = m_skinFolder;
    if (folder.isEmpty()) {
        if (platform::skin::SkinStyle* style = platform::ui::CurrentSkin())
            folder = style->GetSkinFolder();
    }
    if (folder.isEmpty())
        return;
    // The name is appended with no separator. A file that fails to load leaves the image null, so
    // the load is tried again on the next call, and every paint makes that call.
    m_hHeaderBitmap = QImage(folder + QLatin1String(kBitmapName));
}

QSize CRSHeaderCtrl::sizeHint() const
{
    return QSize(QHeaderView::sizeHint().width(), kHeight);
}

void CRSHeaderCtrl::DrawStretchedBitmap(int leftWidth, QPainter& painter, const QRect& rect,
                                        const QImage& bitmap, int rightWidth)
{
    const int bw = bitmap.width();
    if (bitmap.isNull() || bw < leftWidth || bw < rightWidth)
        return;
    const int h = rect.height();
    painter.drawImage(QRect(rect.left(), rect.top(), leftWidth, h), bitmap,
                      QRect(0, 0, leftWidth, h));
    // Example: a 40-pixel bitmap with ends of 10 gives a 20-pixel middle, stretched to 80 pixels
    // in a 100-pixel section; a section of 20 pixels or less gets no middle, and its ends overlap.
    const int middleSource = bw - leftWidth - rightWidth;
    const int middleTarget = rect.width() - leftWidth - rightWidth;
    if (middleSource > 0 && middleTarget > 0) {
        painter.drawImage(QRect(rect.left() + leftWidth, rect.top(), middleTarget, h), bitmap,
                          QRect(leftWidth, 0, middleSource, bitmap.height()));
    }
    painter.drawImage(QRect(rect.left() + rect.width() - rightWidth, rect.top(), rightWidth, h),
                      bitmap, QRect(bw - rightWidth, 0, rightWidth, h));
}

void CRSHeaderCtrl::paintEvent(QPaintEvent*)
{
    LoadHeaderSkin();
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    if (!m_hHeaderBitmap.isNull()) {
        const QRect corner = QRect(0, 0, 30, 22).intersected(m_hHeaderBitmap.rect());
        painter.drawImage(client, m_hHeaderBitmap, corner);
    }

    painter.setFont(m_fontHeader);
    painter.setPen(kHeaderText);
    const QFontMetrics metrics(m_fontHeader);
    int lastRight = -1;
    QRect lastRect;
    // Visual order places moved sections where they are shown; the logical index picks the model's
    // heading.
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical))
            continue;
        const QRect item(sectionViewportPosition(logical), 0, sectionSize(logical), client.height());
        DrawStretchedBitmap(10, painter, item, m_hHeaderBitmap, 10);
        const QString title = model() ? model()->headerData(logical, orientation()).toString() : QString();
        painter.drawText(item, Qt::AlignCenter | Qt::TextSingleLine,
                         metrics.elidedText(title, Qt::ElideRight, item.width()));
        lastRight = item.left() + item.width();
        lastRect = item;
    }
    // The space after the last column.
    if (lastRight >= 0 && lastRight < client.right() + 1) {
        // Example: sections ending at x 420 in a 500-wide viewport leave an 80-pixel strip from
        // 420. lastRight stays -1 when no section is visible, so nothing is drawn.
        const QRect rest(lastRight, lastRect.top(), client.right() + 1 - lastRight, lastRect.height());
        DrawStretchedBitmap(4, painter, rest, m_hHeaderBitmap, 4);
    }
}

} // namespace shell
