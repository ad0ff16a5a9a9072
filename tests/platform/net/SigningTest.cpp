#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceId.h"
#include "tests/platform/net/NetFixture.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace {

const QString kHost1 = QStringLiteral("http://campus.example.edu:8080");
const QString kHost2 = QStringLiteral("https://notice.example.edu");

QString hex(QCryptographicHash::Algorithm algorithm, const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex());
}

QJsonObject decodeCli(const QString& cli)
{
    const auto bytes = QByteArray::fromBase64Encoding(cli.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    EXPECT_TRUE(bool(bytes));
    return QJsonDocument::fromJson(*bytes).object();
}

class SigningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        testsupport::writeTestConfiguration(m_dir.path(), kHost1, kHost2);
        platform::Clock::setManual(1700000000900LL);   // 0.9 s past a whole second
    }
    void TearDown() override { platform::Clock::reset(); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SigningTest, TimestampTruncatesOffsetAndDeviceTimeSeparately)
{
    struct Case { double offset; qint64 expected; };
    const Case cases[] = {
        {0.0, 1700000000},
        {100.6, 1700000100},     // device 100.6 s behind: the 0.6 and the 0.9 are both dropped
        {-0.6, 1700000000},      // truncation toward zero, not floor
        {-100.6, 1699999900},
        {0.1, 1700000000},
        // A server time far out of range: the nearest end, never a wrapped value.
        {1e300, std::numeric_limits<qint64>::max()},
        {-1e300, std::numeric_limits<qint64>::min()},
        {std::nan(""), 1700000000},
    };
    for (const Case& c : cases) {
        GVGlobalConfig::setCurrentWdqNetworkTimestamp(c.offset);
        EXPECT_EQ(GVGlobalConfig::wdqNetworkTimestamp(), QString::number(c.expected)) << c.offset;
    }
}

TEST_F(SigningTest, CliWithoutUserHasFiveMembersAndNullsInTheSignText)
{
    const QString path = QStringLiteral("/ajax/AjaxSystem/ForgetPwSendCode");
    const QString cli = GVGlobalConfig::wdqCLIUrlString(path);
    EXPECT_FALSE(cli.contains('\n'));
    const QJsonObject o = decodeCli(cli);
    EXPECT_EQ(o.keys(), (QStringList{"from", "imei", "sign", "timestamp", "ver"}));
    for (const QString& key : o.keys())
        EXPECT_TRUE(o.value(key).isString()) << key.toStdString();
    EXPECT_EQ(o.value("timestamp").toString(), "1700000000");
    EXPECT_EQ(o.value("from").toString(), "ios");
    EXPECT_EQ(o.value("ver").toString(), platform::Bundle::bundleVersion());
    EXPECT_EQ(o.value("imei").toString(), platform::deviceIdentifier());
    EXPECT_EQ(o.value("sign").toString(),
              hex(QCryptographicHash::Md5, path.toUtf8() + "&uid=(null)&timestamp=1700000000&token=(null)"));
}

TEST_F(SigningTest, CliOfLoggedInUserSignsWithTheTokenButNeverCarriesIt)
{
    UserInfoManager::sharedInstance().setUserWithInfo(QVariantMap{
        {"uid", "10001"}, {"token", "tok-abc"}, {"notice_uid", "20001"}, {"notice_token", "ntok"}});
    const QString path = QStringLiteral("/ajax/AjaxKbgl/GetKbinfo");
    const QString cli = GVGlobalConfig::wdqCLIUrlString(path);
    EXPECT_EQ(cli, GVGlobalConfig::wdqCLIUrlString(path, "10001", "tok-abc"));
    const QJsonObject o = decodeCli(cli);
    EXPECT_EQ(o.size(), 6);
    EXPECT_EQ(o.value("uid").toString(), "10001");
    EXPECT_EQ(o.value("sign").toString(),
              hex(QCryptographicHash::Md5, "/ajax/AjaxKbgl/GetKbinfo&uid=10001&timestamp=1700000000&token=tok-abc"));
    EXPECT_FALSE(QByteArray::fromBase64(cli.toLatin1()).contains("tok-abc"));
}

TEST_F(SigningTest, PasswordHashCoversAsManyBytesAsTheTextHasUtf16Units)
{
    struct Case { QString password; int bytes; };
    const Case cases[] = {
        {QStringLiteral("campus123"), 9},
        {QStringLiteral("密码"), 2},       // six UTF-8 bytes, two units
        {QStringLiteral("ab密码"), 4},
        {QStringLiteral("😀x"), 3},         // a surrogate pair counts as two units
    };
    for (const Case& c : cases) {
        const QString hash = GVGlobalConfig::getSHA512String(c.password);
        EXPECT_EQ(hash.size(), 128);
        EXPECT_EQ(hash, hex(QCryptographicHash::Sha512, c.password.toUtf8().left(c.bytes)))
            << c.password.toStdString();
    }
}

TEST_F(SigningTest, NoticeSignatureTexts)
{
    struct Case {
        const char* path;
        QVariantMap params;
        QStringList keys;
        QString token;
        QByteArray text;
    };
    const Case cases[] = {
        // "_page_" sorts before lower-case keys; numbers in decimal.
        {"/notice/list", {{"from_id", "7"}, {"_page_", 2}, {"uid", "20001"}}, {"from_id", "uid", "_page_"}, "nt",
         "/notice/list?_page_=2&from_id=7&uid=20001&secrect=nt"},
        // A Boolean flag is written as a digit.
        {"/notice/group2top", {{"from_id", "7"}, {"is_top", true}, {"uid", "20001"}},
         {"from_id", "is_top", "uid"}, "nt", "/notice/group2top?from_id=7&is_top=1&uid=20001&secrect=nt"},
        // Text goes in unencoded; a missing value and a missing token read "(null)".
        {"/notice/search", {{"keyword", "期末 考试&"}}, {"keyword", "uid"}, QString(),
         "/notice/search?keyword=期末 考试&&uid=(null)&secrect=(null)"},
        // A null text is a missing value too; an empty one is written empty.
        {"/notice/search_list", {{"from_id", QString()}, {"mnids", ""}, {"uid", QVariant::fromValue(nullptr)}},
         {"from_id", "mnids", "uid"}, "nt", "/notice/search_list?from_id=(null)&mnids=&uid=(null)&secrect=nt"},
        // No keys: the token right after the question mark.
        {"/feedback/qiniu_token", {}, {}, "nt", "/feedback/qiniu_token?&secrect=nt"},
        // Half a surrogate pair at either end of a value is written as the
        // whole text would write it.
        {"/feedback/new", {{"c_data", QString(QChar(0xDE00)) + "x" + QChar(0xD83D)}, {"c_type", 1}},
         {"c_data", "c_type"}, "nt",
         (QStringLiteral("/feedback/new?c_data=") + QChar(0xDE00) + "x" + QChar(0xD83D) + "&c_type=1&secrect=nt")
             .toUtf8()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KXAPIManager::noticeSignature(c.path, c.params, c.keys, c.token),
                  hex(QCryptographicHash::Sha1, c.text))
            << c.text.toStdString();
    }
}

TEST_F(SigningTest, OwnHostIsDecidedBySchemeHostAndPort)
{
    struct Case { QString url; bool own; };
    const Case cases[] = {
        {"http://campus.example.edu:8080/campuslife/a.aspx?x=1", true},
        {"HTTP://CAMPUS.example.edu:8080/", true},
        {"https://notice.example.edu/notice/article", true},
        {"https://notice.example.edu:443/x", true},                         // default port spelled out
        {"http://campus.example.edu/x", false},                             // other port
        {"https://campus.example.edu:8080/x", false},                       // other scheme
        {"http://notice.example.edu/x", false},
        {"http://evil.example.com/?next=http://campus.example.edu:8080/", false},
        {"http://campus.example.edu:8080@evil.example.com/", false},        // user info, not the host
        {"http://campus.example.edu:8080.evil.example.com/", false},
        {"http://evil.example.com/campus.example.edu:8080", false},
        {"javascript:alert('http://campus.example.edu:8080')", false},
        {"", false},
        {"not a url", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GVGlobalConfig::isAppOwnHostUrl(c.url), c.own) << c.url.toStdString();
}

TEST_F(SigningTest, SignedUrlAppendsCliUnencodedForThePathBeforeTheQuery)
{
    const QString withQuery = kHost1 + "/campuslife/page.aspx?a=1&b=2";
    const QString expectedCli = GVGlobalConfig::wdqCLIUrlString("/campuslife/page.aspx");
    EXPECT_EQ(GVGlobalConfig::signedUrlString(withQuery), withQuery + "&cli=" + expectedCli);

    const QString plain = kHost2 + "/open/page";
    EXPECT_EQ(GVGlobalConfig::signedUrlString(plain), plain + "?cli=" + GVGlobalConfig::wdqCLIUrlString("/open/page"));
    EXPECT_EQ(decodeCli(expectedCli).value("sign").toString(),
              hex(QCryptographicHash::Md5, "/campuslife/page.aspx&uid=(null)&timestamp=1700000000&token=(null)"));
}

// An own host in whatever spelling the address uses (QR codes often carry
// upper-case addresses) leaves the signed path, as the lower-case one does.
TEST_F(SigningTest, SignedUrlSignsThePathWhateverTheHostsSpelling)
{
    const QString spellings[] = {
        "HTTP://CAMPUS.EXAMPLE.EDU:8080/campuslife/page.aspx?a=1",
        "http://Campus.Example.Edu:8080/campuslife/page.aspx",
        "HTTPS://notice.example.edu/campuslife/page.aspx",
        "https://notice.example.edu:443/campuslife/page.aspx",
    };
    const QString expectedCli = GVGlobalConfig::wdqCLIUrlString("/campuslife/page.aspx");
    for (const QString& url : spellings) {
        ASSERT_TRUE(GVGlobalConfig::isAppOwnHostUrl(url)) << url.toStdString();
        const QString separator = url.contains('?') ? "&" : "?";
        EXPECT_EQ(GVGlobalConfig::signedUrlString(url), url + separator + "cli=" + expectedCli) << url.toStdString();
    }
}

// A base address may carry a path of its own ("https://host/app"): its whole
// text leaves the signed path, in whatever spelling the address has its host.
TEST_F(SigningTest, SignedUrlRemovesABaseAddressWithItsPath)
{
    const QStringList bases{"https://campus.example.edu/app", "https://notice.example.edu"};
    struct Case {
        QString url;
        QString path;
    };
    const Case cases[] = {
        {"https://campus.example.edu/app/page.aspx", "/page.aspx"},
        {"https://campus.example.edu/app/page.aspx?a=1&b=2", "/page.aspx"},
        {"HTTPS://CAMPUS.EXAMPLE.EDU/app/page.aspx", "/page.aspx"},
        {"https://campus.example.edu:443/app/web/page.aspx?x=/app/", "/web/page.aspx"},
        {"https://notice.example.edu/app/page.aspx", "/app/page.aspx"},
        // Outside the base's path the base text is not there to leave.
        {"https://campus.example.edu/other.aspx", "https://campus.example.edu/other.aspx"},
    };
    for (const Case& c : cases) {
        const QString separator = c.url.contains('?') ? "&" : "?";
        EXPECT_EQ(GVGlobalConfig::signedUrlString(c.url, bases),
                  c.url + separator + "cli=" + GVGlobalConfig::wdqCLIUrlString(c.path))
            << c.url.toStdString();
    }
}

TEST_F(SigningTest, ArticleAddressCarriesTheSignButNotTheToken)
{
    UserInfoManager::sharedInstance().setUserWithInfo(QVariantMap{
        {"uid", "10001"}, {"token", "t"}, {"notice_uid", "20001"}, {"notice_token", "ntok"}});
    const QString address = KXAPIManager::apiGetUrlStringForNoticeArtucleWithArticleIden(55);
    EXPECT_EQ(address, kHost2 + "/notice/article?iden=55&uid=20001&sign="
                           + hex(QCryptographicHash::Sha1, "/notice/article?iden=55&uid=20001&secrect=ntok"));
    EXPECT_FALSE(address.contains("ntok"));
}

// What a login record lacks is signed as the empty text; "(null)" stands only
// for nobody logged in.
TEST_F(SigningTest, MissingRecordFieldsSignEmptyAndOnlyNoUserSignsNull)
{
    const QVariant null = QVariant::fromValue(nullptr);
    // How the sign texts write uid, token, notice uid and notice token.
    struct Case {
        const char* name;
        QVariant reply;   // none: nobody logged in
        QString uid, token, noticeUid, noticeToken;
    };
    const Case cases[] = {
        {"whole record", QVariantMap{{"uid", "10001"}, {"token", "t"}, {"notice_uid", "20001"}, {"notice_token", "nt"}},
         "10001", "t", "20001", "nt"},
        {"without token", QVariantMap{{"uid", "10001"}, {"notice_uid", "20001"}, {"notice_token", "nt"}},
         "10001", "", "20001", "nt"},
        {"null token", QVariantMap{{"uid", "10001"}, {"token", null}, {"notice_uid", "20001"}, {"notice_token", "nt"}},
         "10001", "", "20001", "nt"},
        {"without notice_uid", QVariantMap{{"uid", "10001"}, {"token", "t"}, {"notice_token", "nt"}},
         "10001", "t", "", "nt"},
        {"without notice_token", QVariantMap{{"uid", "10001"}, {"token", "t"}, {"notice_uid", "20001"}},
         "10001", "t", "20001", ""},
        {"nobody", QVariant(), "(null)", "(null)", "(null)", "(null)"},
    };
    const QString path = QStringLiteral("/ajax/AjaxKbgl/GetKbinfo");
    for (const Case& c : cases) {
        UserInfoManager::sharedInstance().setUserWithInfo(c.reply);
        const QJsonObject cli = decodeCli(GVGlobalConfig::wdqCLIUrlString(path));
        EXPECT_EQ(cli.value("sign").toString(),
                  hex(QCryptographicHash::Md5,
                      (path + "&uid=" + c.uid + "&timestamp=1700000000&token=" + c.token).toUtf8()))
            << c.name;
        EXPECT_EQ(cli.contains("uid"), c.reply.isValid()) << c.name;
        const QString noticeSign = hex(
            QCryptographicHash::Sha1,
            ("/notice/article?iden=55&uid=" + c.noticeUid + "&secrect=" + c.noticeToken).toUtf8());
        EXPECT_EQ(KXAPIManager::apiGetUrlStringForNoticeArtucleWithArticleIden(55),
                  kHost2 + "/notice/article?iden=55&uid=" + c.noticeUid + "&sign=" + noticeSign)
            << c.name;
    }
}
