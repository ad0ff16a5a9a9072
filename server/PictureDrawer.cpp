/*
 * Renders each named picture in memory and encodes it. draw() hands the name to drawn(), which
 * searches kPictures for an exact match and sends the entry's title and colour to one painter per
 * Kind. Each painter returns a QImage of a fixed size. A name not in the table gets an icon whose
 * glyph comes from the name and whose colour comes from its MD5 hash. draw() then encodes the
 * image as JPEG when the format is "jpg" and as PNG for any other format.
 */
#include "server/PictureDrawer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace standin {

namespace {

// Chooses both the painter and the canvas size: 120×120 icons, 240×240 cards, 750×300 banners,
// 600×300 articles, 60×60 avatars and a 750×1000 launch picture.
enum class Kind { Icon, Card, Banner, Article, Avatar, Launch };

// name is compared exactly with the requested name. title is the glyph for icons, the text drawn
// across cards, banners and articles, and the school name for the launch picture. Avatars ignore
// it. colour is the base of the gradient.
struct Picture {
    const char* name;
    Kind kind;
    const char* title;
    QRgb colour;
};

// Every picture the fixtures name, with what it shows.
const Picture kPictures[] = {
    {"xuexi", Kind::Icon, "学习", 0x3d8bfd},
    {"kebiao", Kind::Icon, "课表", 0x22b9f4},
    {"chengji", Kind::Icon, "成绩", 0xf0883e},
    {"tushuguan", Kind::Icon, "书", 0x8957e5},
    {"changyong", Kind::Icon, "常用", 0x2da44e},
    {"xiaoyuanka", Kind::Icon, "卡", 0x1f9e89},
    {"qidai", Kind::Icon, "…", 0x8c959f},
    {"shenghuo", Kind::Icon, "生活", 0xe85aad},
    {"houqin", Kind::Icon, "后勤", 0xbf8700},
    {"baoxiu", Kind::Icon, "修", 0xd1242f},
    {"jiaowuchu", Kind::Icon, "教", 0x0969da},
    {"xitong", Kind::Icon, "系", 0x57606a},
    {"admin", Kind::Avatar, "客服", 0x22b9f4},
    {"avatar1", Kind::Avatar, "晓明", 0x2da44e},
    {"xinwen", Kind::Card, "校园新闻", 0x0969da},
    {"zhinan", Kind::Card, "报修指南", 0xbf8700},
    {"hezuo", Kind::Card, "合作网站", 0x8957e5},
    {"jianshe", Kind::Card, "建设中", 0x8c959f},
    {"gengduo", Kind::Card, "更多服务", 0x1f9e89},
    {"banner1", Kind::Banner, "新学期开学典礼", 0xd1242f},
    {"banner2", Kind::Banner, "图书馆新馆开放", 0x0969da},
    {"banner3", Kind::Banner, "秋季运动会报名中", 0x2da44e},
    {"article1", Kind::Article, "期末考试安排", 0x3d8bfd},
    {"article2", Kind::Article, "选课指南", 0xf0883e},
    {"ditu", Kind::Icon, "图", 0x2da44e},
    {"jiuye", Kind::Icon, "聘", 0x8957e5},
    {"shiwu", Kind::Icon, "寻", 0xbf8700},
    {"feedback4", Kind::Article, "反馈截图", 0x57606a},
    {"feedback8", Kind::Article, "反馈截图", 0x57606a},
    {"feedback12", Kind::Article, "反馈截图", 0x57606a},
    {"launch", Kind::Launch, "示范大学", 0x22b9f4},
};

// Sizes are in pixels, not points, so text keeps the same size relative to the fixed-size
// canvases.
QFont font(int pixels, bool bold = true)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QImage canvas(int w, int h)
{
    // The canvas starts transparent, so the corners outside the rounded tile or the avatar circle
    // stay see-through in PNG output.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void paintBackground(QPainter& p, const QRectF& rect, const QColor& colour)
{
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    // Diagonal gradient that is 25% lighter at the top-left and 15% darker at the bottom-right of
    // the base colour.
    g.setColorAt(0, colour.lighter(125));
    g.setColorAt(1, colour.darker(115));
    p.fillRect(rect, g);
}

// A glyph (one to two characters) in white on a rounded tile of its colour.
QImage icon(const QString& glyph, const QColor& colour)
{
    QImage image = canvas(120, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(4, 4, 112, 112), 26, 26);
    // The clip limits the square gradient fill to the rounded tile. Clipping is switched off again
    // before the glyph is drawn.
    p.setClipPath(tile);
    paintBackground(p, QRectF(0, 0, 120, 120), colour);
    p.setClipping(false);
    p.setPen(Qt::white);
    // Glyphs of two or more characters get 40 px and single ones 60 px, so two characters still
    // fit the 120 px tile. An empty glyph draws nothing.
    p.setFont(font(glyph.size() > 1 ? 40 : 60));
    p.drawText(QRectF(0, 0, 120, 120), Qt::AlignCenter, glyph);
    return image;
}

// A picture with its title across it, and a few soft shapes behind.
QImage titled(int w, int h, const QString& title, const QColor& colour, int titlePixels)
{
    // Opaque format with no fill, because paintBackground covers every pixel anyway.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintBackground(p, QRectF(0, 0, w, h), colour);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    // Both radii are taken from the height, so the circles stay round on wide canvases. The second
    // circle is centred on the bottom edge, so only its upper half shows.
    p.drawEllipse(QPointF(w * 0.85, h * 0.2), h * 0.55, h * 0.55);
    p.drawEllipse(QPointF(w * 0.1, h * 1.0), h * 0.45, h * 0.45);
    p.setPen(Qt::white);
    p.setFont(font(titlePixels));
    // The text box is inset 6% on each side and wraps, so long titles such as banner texts break
    // onto several lines instead of touching the edges.
    p.drawText(QRectF(w * 0.06, 0, w * 0.88, h), Qt::AlignCenter | Qt::TextWordWrap, title);
    return image;
}

// A round portrait: a pale figure on the person's colour. No letters: the
// conversations draw the sender's first character over it.
QImage avatar(const QColor& colour)
{
    constexpr int side = 60;
    QImage image = canvas(side, side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    p.setClipPath(circle);
    paintBackground(p, QRectF(0, 0, side, side), colour);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 80));
    // Head circle at 38% of the height with a radius of 17%. The body circle is centred at 98%, so
    // the circle clip shows only its top as shoulders.
    p.drawEllipse(QPointF(side * 0.5, side * 0.38), side * 0.17, side * 0.17);
    p.drawEllipse(QPointF(side * 0.5, side * 0.98), side * 0.36, side * 0.36);
    return image;
}

// The university at dawn: sky, a gate with a roof, and the school's name.
QImage launch(const QString& school)
{
    const int w = 750, h = 1000;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x1b, 0x6f, 0xc8));
    sky.setColorAt(0.6, QColor(0x8f, 0xd3, 0xf7));
    sky.setColorAt(1, QColor(0xfd, 0xe6, 0xb8));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xf4, 0xd0));
    p.drawEllipse(QPointF(600, 400), 60, 60);
    // The gate: two pillars, a beam and a roof.
    const QColor stone(0xf5, 0xf1, 0xe8), roof(0x9e, 0x2a, 0x2b);
    p.setBrush(stone);
    p.drawRect(QRectF(190, 560, 60, 300));
    p.drawRect(QRectF(500, 560, 60, 300));
    p.drawRect(QRectF(170, 520, 410, 60));
    p.setBrush(roof);
    // The roof's apex at x 375 is the horizontal centre of the 750 px canvas, and its eaves reach
    // 40 px past the beam on each side.
    p.drawPolygon(QPolygonF({QPointF(130, 525), QPointF(375, 430), QPointF(620, 525)}));
    p.setBrush(QColor(0x5b, 0x8c, 0x3a));
    // The ground starts at y 860, exactly where the pillars (560 + 300) end.
    p.drawRect(QRectF(0, 860, w, h - 860));
    p.setPen(Qt::white);
    p.setFont(font(76));
    // School name in the band from y 120 to 240, with the smaller greeting directly below from 240
    // to 300.
    p.drawText(QRectF(0, 120, w, 120), Qt::AlignCenter, school);
    p.setFont(font(34, false));
    p.drawText(QRectF(0, 240, w, 60), Qt::AlignCenter, QStringLiteral("欢迎回到校园"));
    return image;
}

// The first table entry with a matching name wins. Every Kind returns from the switch, so the loop
// only continues past entries with other names.
QImage drawn(const QString& name)
{
    for (const Picture& picture : kPictures) {
        if (name != QLatin1String(picture.name))
            continue;
        const QString title = QString::fromUtf8(picture.title);
        const QColor colour(picture.colour);
        switch (picture.kind) {
        case Kind::Icon:
            return icon(title, colour);
        case Kind::Card:
            return titled(240, 240, title, colour, 40);
        case Kind::Banner:
            return titled(750, 300, title, colour, 52);
        case Kind::Article:
            return titled(600, 300, title, colour, 48);
        case Kind::Avatar:
            return avatar(colour);
        case Kind::Launch:
            return launch(title);
        }
    }
    // Any other name (an address a test makes up) still gets a tile of its own.
    const QByteArray h = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    // Each channel maps a hash byte b to b/2 + 64, which stays between 64 and 191. For example, 0
    // gives 64 and 255 gives 191, so the colour is always mid-toned enough for a white glyph. The
    // glyph is the name's first character in upper case.
    return icon(name.left(1).toUpper(), QColor(quint8(h[0]) / 2 + 64, quint8(h[1]) / 2 + 64, quint8(h[2]) / 2 + 64));
}

} // namespace

QByteArray PictureDrawer::draw(const QString& name, const QString& format)
{
    // Only the exact string "jpg" selects JPEG. Anything else, "jpeg" included, is encoded as PNG.
    const bool jpeg = format == QLatin1String("jpg");
    QImage image = drawn(name);
    // JPEG carries no alpha, so the transparent-canvas images are first converted to an opaque
    // format.
    if (jpeg)
        image = image.convertToFormat(QImage::Format_RGB32);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90 for JPEG. For PNG, -1 leaves Qt's default.
    image.save(&buffer, jpeg ? "JPEG" : "PNG", jpeg ? 90 : -1);
    return data;
}

} // namespace standin
