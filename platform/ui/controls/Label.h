#pragma once

#include <QColor>
#include <QLabel>
#include <QList>

// A text label: font, colour, alignment, number of lines (0 = any) and
// shrinking the font to fit the width on one line.
namespace platform {

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);

    void setTextColor(const QColor& color);
    QColor textColor() const;
    void setTextAlignment(Qt::Alignment alignment);     // horizontal part; centred vertically
    void setNumberOfLines(int lines);
    int numberOfLines() const { return m_lines; }
    void setAdjustsFontSizeToFitWidth(bool on);
    void setMinimumScaleFactor(qreal factor) { m_minScale = factor; update(); }
    void setBackgroundColor(const QColor& color);
    void setFont(const QFont& font);
    QFont font() const { return m_font; }
    // Parts of the text drawn in their own colour (UTF-16 offsets). They
    // belong to this text: once the label shows another text, they are gone.
    struct ColoredRange {
        int start = 0;
        int length = 0;
        QColor color;
    };
    void setAttributedText(const QString& text, const QList<ColoredRange>& ranges);
    QList<ColoredRange> coloredRanges() const;

    void setFrame(const QRectF& frame);
    QRectF frame() const { return QRectF(geometry()); }
    void sizeToFit();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fittedFont() const;
    void paintColoredText(QPainter& painter);
    QFont m_font;
    int m_lines = 1;
    bool m_adjusts = false;
    qreal m_minScale = 0.3;
    QString m_rangesText;
    QList<ColoredRange> m_ranges;
};

} // namespace platform
