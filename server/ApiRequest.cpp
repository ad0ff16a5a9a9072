/*
 * Looks up and re-encodes a request's decoded parameters, and decodes urlencoded and
 * multipart/form-data bodies into name–value pairs or parts. Lookups scan params in wire order, so
 * with a repeated key has finds any copy and value returns the first one.
 */
#include "server/ApiRequest.h"

#include <QUrl>

namespace standin {

bool ApiRequest::has(const QString& key) const
{
    for (const auto& p : params)
        if (p.first == key)
            return true;
    return false;
}

// An absent key and a key sent without '=' both give an empty string; has tells the two apart.
QString ApiRequest::value(const QString& key) const
{
    for (const auto& p : params)
        if (p.first == key)
            return p.second;
    return {};
}

QUrlQuery ApiRequest::toQuery() const
{
    // Exact under QUrl::FullyDecoded; the default decoding differs only for "%".
    QUrlQuery q;
    for (const auto& p : params) {
        QString key = p.first;
        QString value = p.second;
        // Escaping '%' as %25 keeps a literal percent sign from being read as an escape when the
        // query is decoded again; a value 50% is stored as 50%25.
        q.addQueryItem(key.replace(QLatin1Char('%'), QLatin1String("%25")),
                       value.replace(QLatin1Char('%'), QLatin1String("%25")));
    }
    return q;
}

static QString formDecode(QByteArray part)
{
    // '+' becomes a space before percent-decoding, so an encoded %2B still decodes to a literal
    // '+'.
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

QList<QPair<QString, QString>> ApiRequest::decodeForm(const QByteArray& encoded)
{
    QList<QPair<QString, QString>> out;
    for (const QByteArray& pair : encoded.split('&')) {
        // Empty pieces from "&&" or a trailing '&' are skipped; a piece without '=' becomes a key
        // with an empty value.
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf('=');
        if (eq < 0)
            out.append({formDecode(pair), QString()});
        else
            out.append({formDecode(pair.left(eq)), formDecode(pair.mid(eq + 1))});
    }
    return out;
}

QList<ApiRequest::Part> ApiRequest::decodeMultipart(const QByteArray& body, const QByteArray& contentType)
{
    QList<Part> parts;
    const int at = contentType.indexOf("boundary=");
    if (!contentType.trimmed().startsWith("multipart/form-data") || at < 0)
        return parts;
    // 9 is the length of "boundary="; the value runs to the next ';' and may be wrapped in quotes.
    QByteArray boundary = contentType.mid(at + 9);
    if (const int semicolon = boundary.indexOf(';'); semicolon >= 0)
        boundary.truncate(semicolon);
    boundary = boundary.trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype from = body.indexOf(delimiter);
    while (from >= 0) {
        from += delimiter.size();
        // "--" right after a delimiter marks the closing delimiter, which ends the parts.
        if (body.mid(from, 2) == "--")
            break;
        // A part ends at the CRLF before the next delimiter; setting from to next + 2 below lands
        // on that delimiter, so the loop visits each delimiter in turn.
        const qsizetype next = body.indexOf("\r\n" + delimiter, from);
        if (next < 0)
            break;
        const QByteArray whole = body.mid(from, next - from);
        // A part without the blank line that ends its headers is dropped.
        const qsizetype headEnd = whole.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            Part part;
            for (const QByteArray& line : whole.left(headEnd).split('\n')) {
                const QByteArray header = line.trimmed();
                if (!header.toLower().startsWith("content-disposition:"))
                    continue;
                const auto field = [&header](const QByteArray& name) {
                    const qsizetype i = header.indexOf("; " + name + "=\"");
                    if (i < 0)
                        return QString();
                    // Skips "; ", the name, '=' and the opening quote: for name "name", start is i
                    // + 8. Searching with the leading "; " keeps "name" from matching inside
                    // "filename".
                    const qsizetype start = i + name.size() + 4;
                    const qsizetype end = header.indexOf('"', start);
                    return end < 0 ? QString() : QString::fromUtf8(header.mid(start, end - start));
                };
                part.name = field("name");
                part.fileName = field("filename");
            }
            part.data = whole.mid(headEnd + 4);
            parts.append(part);
        }
        from = next + 2;
    }
    return parts;
}

} // namespace standin
