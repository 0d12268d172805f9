#pragma once
// The header of the report lists: 26 pixels high, drawn from the skin's "listview/headerctrl.bmp"
// (its top-left 30 x 22 pixels stretched behind everything, each column sliced into fixed ends of
// 10 pixels and a stretched middle, the space after the last column with ends of 4), with bold
// Arial titles centred in (70,70,70).
#include <QFont>
#include <QHeaderView>
#include <QImage>

namespace shell {

class CRSHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kHeight = 26;
    static constexpr const char* kBitmapName = "listview/headerctrl.bmp";

    explicit CRSHeaderCtrl(QWidget* parent = nullptr);

    // The skin folder the bitmap is loaded from (ends in '/'); the current skin's unless set.
    void SetSkinFolder(const QString& folder);

    // Loads the bitmap when none is loaded yet; a missing file leaves it null (text only).
    void LoadHeaderSkin();
    const QImage& HeaderBitmap() const { return m_hHeaderBitmap; }
    const QFont& HeaderFont() const { return m_fontHeader; }

    QSize sizeHint() const override;

    // Copies the bitmap's left and right ends unstretched to the rectangle's edges and stretches
    // its middle between them; draws nothing when the bitmap is narrower than either end.
    static void DrawStretchedBitmap(int leftWidth, class QPainter& painter, const QRect& rect,
                                    const QImage& bitmap, int rightWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_skinFolder;
    QImage m_hHeaderBitmap;
    QFont m_fontHeader;
};

} // namespace shell
