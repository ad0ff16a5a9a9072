/*
 * Shows one scan result: the code's picture, the text read and the code's type. viewDidLoad makes
 * the three views once; viewWillAppear copies the values from the setters into them on each
 * appearance and lays them out; viewWillLayoutSubviews stacks them top to bottom. Values must be
 * set before the page appears to be shown.
 */
#include "campus/ScanResultViewController.h"

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"

#include <QFontMetricsF>
#include <QPixmap>

namespace {
const QColor kSystemGray(128, 128, 128);   // the phone's grey: half white
constexpr qreal kMargin = 20;
// The picture is a square of this side, centred across the width.
constexpr qreal kPictureSide = 240;
} // namespace

ScanResultViewController::ScanResultViewController(QObject* parent) : platform::ViewController(parent) {}

void ScanResultViewController::viewDidLoad()
{
    setEdgesForExtendedLayout(RectEdgeNone);
    view()->setBackgroundColor(Qt::white);
    m_scanImg = new platform::ImageView(view());
    m_scanImg->setContentMode(platform::ImageView::ScaleAspectFit);
    m_scanImg->setAccessibleName(QStringLiteral("码的图片"));
    m_labelScanText = new platform::Label(view());
    m_labelScanText->setFont(platform::Font::systemFont(16));
    m_labelScanText->setTextColor(Qt::black);
    m_labelScanText->setNumberOfLines(0);
    m_labelScanText->setTextAlignment(Qt::AlignLeft);
    // What was scanned is what the student came for: the keys start on it,
    // a screen reader reads it there, and it can be selected and copied.
    m_labelScanText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_labelScanText->setFocusPolicy(Qt::StrongFocus);
    m_labelScanCodeType = new platform::Label(view());
    m_labelScanCodeType->setFont(platform::Font::systemFont(14));
    m_labelScanCodeType->setTextColor(QColor(102, 102, 102));
    m_labelScanCodeType->setTextAlignment(Qt::AlignLeft);
}

void ScanResultViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // A null image leaves nothing to draw, so the grey background marks where the code would be.
    if (m_imgScan.isNull())
        m_scanImg->setBackgroundColor(kSystemGray);
    m_scanImg->setImage(platform::Image(QPixmap::fromImage(m_imgScan)));
    m_labelScanText->setText(m_strScan);
    m_labelScanCodeType->setText(QStringLiteral("码的类型:%1").arg(m_strCodeType));
    // Laid out here because the text just set decides the text label's height.
    viewWillLayoutSubviews();
}

void ScanResultViewController::viewWillLayoutSubviews()
{
    // The picture on top, then the type line, then the text with what is left.
    const qreal width = view()->width();
    m_scanImg->setFrame(QRectF((width - kPictureSide) / 2, kMargin, kPictureSide, kPictureSide));
    const qreal typeTop = kMargin + kPictureSide + 16;
    m_labelScanCodeType->setFrame(QRectF(kMargin, typeTop, width - 2 * kMargin, 20));
    const qreal textTop = typeTop + 20 + 12;
    const qreal textWidth = width - 2 * kMargin;
    // Measuring in a box a million points tall gives the full wrapped height of the text without
    // cutting it.
    const qreal needed = QFontMetricsF(m_labelScanText->font())
                             .boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, m_strScan)
                             .height();
    // With width 375 and height 667, the type line starts at 276 and the text at 308, 335 wide,
    // its height kept between 24 and 339; the outer max keeps the upper bound at least 24 on short
    // views, as std::clamp needs.
    m_labelScanText->setFrame(
        QRectF(kMargin, textTop, textWidth, std::clamp<qreal>(needed, 24, std::max<qreal>(24, view()->height() - textTop - kMargin))));
}
