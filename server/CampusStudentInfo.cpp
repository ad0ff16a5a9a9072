// The campus server's save of a student's record: every value is stored as
// it came, empty ones included, so the next fetch shows what was sent.
#include "server/CampusApi.h"

#include "server/StandInDatabase.h"

#include <QJsonDocument>

namespace standin {

QJsonObject CampusApi::saveOrUpdateStudentInfo(const ApiRequest& r, const QVariantMap& s)
{
    // The form comes as a JSON object inside the "data" parameter. Bad JSON, or JSON that is not
    // an object, fails before anything is stored.
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(r.value("data").toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return failure(QStringLiteral("数据格式错误"));
    const QJsonObject form = doc.object();
    // Numbers in the form come out as text, and a missing or null key comes out as an empty
    // string.
    auto text = [&](const char* key) { return form.value(QLatin1String(key)).toVariant().toString(); };
    // Only the presence of StudentId is checked here; the update below is keyed on the signed-in
    // student's uid.
    if (text("StudentId").isEmpty())
        return failure(QStringLiteral("参数错误"));

    // The stored record is the starting point, so keys absent from the form keep their values. A
    // key present with an empty value overwrites. The form's "IMNo" is stored under "QQNo".
    QJsonObject info = baseInfo(s);
    struct Plain { const char* formKey; const char* recordKey; };
    for (const Plain& p : {Plain{"Telephone", "Telephone"}, Plain{"Email", "Email"}, Plain{"IMNo", "QQNo"},
                           Plain{"BankAccount", "BankAccount"}, Plain{"TrainStartCity", "TrainStartCity"},
                           Plain{"TrainEndCity", "TrainEndCity"}})
        if (form.contains(QLatin1String(p.formKey)))
            info[QLatin1String(p.recordKey)] = text(p.formKey);

    if (form.contains(QLatin1String("NativePlace"))) {
        const QString place = text("NativePlace");
        QString names;
        QString code = place;
        // Walks up the places table, at most 8 levels, stopping on an empty or "0" parent or an
        // unknown code. Names are prepended, so the top ancestor comes first, with no separator.
        // An unknown code still stores the code itself, with an empty NativePlaceVal.
        for (int guard = 0; guard < 8 && !code.isEmpty() && code != QLatin1String("0"); ++guard) {
            const QVariantMap p = m_db.selectOne(QStringLiteral("SELECT parent, name FROM places WHERE code = ?"), {code});
            if (p.isEmpty())
                break;
            names.prepend(p.value("name").toString());
            code = p.value("parent").toString();
        }
        info["NativePlace"] = place;
        info["NativePlaceVal"] = names;
    }
    struct Choice { const char* codeKey; const char* shownKey; };
    for (const Choice& c : {Choice{"PoliticalStatusCode", "PoliticalStatusVal"},
                            Choice{"BankSwiftCode", "BankSwiftCodeVal"}}) {
        if (!form.contains(QLatin1String(c.codeKey)))
            continue;
        const QString code = text(c.codeKey);
        info[QLatin1String(c.codeKey)] = code;
        // The code key's own name is the code_items category. An empty code stores an empty shown
        // value without a lookup.
        info[QLatin1String(c.shownKey)] = code.isEmpty()
            ? QString()
            : m_db.scalar(QStringLiteral("SELECT name FROM code_items WHERE category = ? AND id = ?"),
                          {QString::fromLatin1(c.codeKey), code}).toString();
    }
    m_db.exec(QStringLiteral("UPDATE students SET base_info = ? WHERE uid = ?"),
              {QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact)), s.value("uid")});
    return success(QJsonValue::Null, QStringLiteral("保存成功"));
}

} // namespace standin
