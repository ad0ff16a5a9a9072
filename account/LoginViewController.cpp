/*
 * The older login screen builds each view lazily: every getter creates its view on the first call
 * and keeps it in a QPointer. viewDidLoad calls the getters through initialSubViews, moves the
 * views into the screen and hands the fields and button to LoginForm. viewWillLayoutSubviews then
 * sets every frame from the view's current size on each pass, so the frames set at creation are
 * only starting values. The enable rule, the prefill and the login itself are all done by
 * LoginForm.
 */
#include "account/LoginViewController.h"

#include "account/AccountFields.h"
#include "account/LoginForm.h"
#include "core/GVGlobalConfig.h"
#include "core/UIViewNIB.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"

namespace {

// The phone's grouped-table background, used for the board's border and lines.
const QColor kGroupTableViewBackground(239, 239, 244);

// Two rows of kFieldHeight fill 88 of the board's 90 points.
constexpr qreal kBoardHeight = 90;
constexpr qreal kFieldHeight = 44;
// Leaves room for the icons at x 13 to 38 and the separators at x 50.
constexpr qreal kFieldLeft = 59;

} // namespace

LoginViewController::LoginViewController(QObject* parent) : platform::ViewController(parent) {}

platform::ImageView* LoginViewController::logoImageView()
{
    if (!m_logoImageView) {
        m_logoImageView = new platform::ImageView(platform::Image::named(QStringLiteral("login_logo.png")));
        // Overwritten by viewWillLayoutSubviews, which centres the logo horizontally.
        m_logoImageView->setFrame(QRectF(0, 0, 182, 109));
    }
    return m_logoImageView;
}

platform::TextField* LoginViewController::makeField(const QString& placeholder)
{
    return account::makeFormField(placeholder, kFieldHeight,
                                  platform::Font::fontWithName(QStringLiteral("HelveticaNeue-thin"), 18));
}

platform::TextField* LoginViewController::usernameTextField()
{
    if (!m_usernameTextField) {
        m_usernameTextField = makeField(QStringLiteral("请输入学号/身份证号码"));
        m_usernameTextField->setObjectName(QStringLiteral("usernameTextField"));
    }
    return m_usernameTextField;
}

platform::TextField* LoginViewController::passwordTextField()
{
    if (!m_passwordTextField) {
        m_passwordTextField = makeField(QStringLiteral("请输入密码"));
        m_passwordTextField->setSecureTextEntry(true);
        m_passwordTextField->setObjectName(QStringLiteral("passwordTextField"));
    }
    return m_passwordTextField;
}

platform::View* LoginViewController::vLine()
{
    if (!m_vLine) {
        m_vLine = new platform::View;
        m_vLine->setBackgroundColor(kGroupTableViewBackground);
    }
    return m_vLine;
}

platform::View* LoginViewController::textFieldBoard()
{
    if (!m_textFieldBoard) {
        auto* board = new platform::View;
        // The width of 300 only lasts until layout resizes the board to the view's width minus 20.
        board->setFrame(QRectF(0, 0, 300, kBoardHeight));
        board->setBackgroundColor(Qt::white);
        setCornerRadius(board, 6);
        setBorderLineWithColor(board, kGroupTableViewBackground);
        // The account row's centre at a quarter of the board, the password
        // row's at three quarters; the line between them at the middle.
        const struct {
            QString icon;
            qreal centreY;
        } rows[] = {{QStringLiteral("user_id.png"), kBoardHeight / 4},
                    {QStringLiteral("user_password.png"), kBoardHeight * 3 / 4}};
        for (const auto& row : rows) {
            auto* icon = new platform::ImageView(platform::Image::named(row.icon), board);
            // The 25-point icon is centred on the row. Example: the account row's centre is 22.5,
            // so the icon spans y 10 to 35.
            icon->setFrame(QRectF(13, row.centreY - 12.5, 25, 25));
            auto* separator = new platform::View(board);
            // A 24-point-high separator, centred on the row like the icon.
            separator->setFrame(QRectF(50, row.centreY - 12, 1, 24));
            separator->setBackgroundColor(kGroupTableViewBackground);
        }
        // The getters create the line and both fields here if needed; their frames come from
        // viewWillLayoutSubviews.
        for (QWidget* v : std::initializer_list<QWidget*>{vLine(), usernameTextField(), passwordTextField()})
            v->setParent(board);
        m_textFieldBoard = board;
    }
    return m_textFieldBoard;
}

platform::Button* LoginViewController::logInButton()
{
    if (!m_logInButton) {
        auto* button = new platform::Button(platform::Button::Custom);
        button->setTitle(QStringLiteral("登录"));
        button->setTitleColor(Qt::white);
        button->setTitleFont(platform::Font::fontWithName(QStringLiteral("HelveticaNeue-thin"), 20));
        button->setBackgroundImage(platform::Image::named(QStringLiteral("btn_blue_1.png")).stretchableWithLeftCapWidth(20, 20));
        // Both images are stretched with 20-point caps, so the rounded ends keep their shape at
        // any button width.
        button->setBackgroundImage(platform::Image::named(QStringLiteral("btn_blue_0.png")).stretchableWithLeftCapWidth(20, 20),
                                   platform::Button::Highlighted);
        setCornerRadius(button, 5);
        // The button stays hidden until initialSubViews moves it into the view and shows it.
        button->addTarget([this] { logInButtonTouched(); });
        button->setObjectName(QStringLiteral("logInButton"));
        m_logInButton = button;
        // Return in the account or password field logs in.
        setDefaultButton(button);
    }
    return m_logInButton;
}

platform::Label* LoginViewController::tipsLabel()
{
    if (!m_tipsLabel) {
        auto* label = new platform::Label;
        label->setFrame(QRectF(0, 0, 300, 20));
        label->setTextAlignment(Qt::AlignHCenter);
        // Zero lines allows wrapping, but the 20-point height leaves room for only one line at 12
        // points.
        label->setNumberOfLines(0);
        label->setFont(platform::Font::systemFont(12));
        label->setTextColor(Qt::gray);
        label->setText(QStringLiteral("请用澜川学生工作管理系统的账号密码进行登录"));
        m_tipsLabel = label;
    }
    return m_tipsLabel;
}

platform::Button* LoginViewController::retievePasswordBtn()
{
    if (!m_retievePasswordBtn)
        m_retievePasswordBtn = LoginForm::makeRecoveryButton([this] { retievePasswordBtnTouched(); });
    return m_retievePasswordBtn;
}

void LoginViewController::initialSubViews()
{
    for (QWidget* v : std::initializer_list<QWidget*>{logoImageView(), textFieldBoard(), logInButton(), tipsLabel(),
                                                      retievePasswordBtn()}) {
        v->setParent(view());
        v->show();
    }
}

void LoginViewController::viewDidLoad()
{
    view()->setBackgroundColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#f8f8f8")));
    initialSubViews();
    // Runs after initialSubViews, so the fields and the button already sit inside the view.
    LoginForm::setUpScreen(this, usernameTextField(), passwordTextField(), logInButton());
}

void LoginViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Runs on every appearance, so a remembered account replaces whatever the field held when the
    // user comes back to this screen.
    LoginForm::prefillRememberedAccount(usernameTextField());
    if (platform::NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

int LoginViewController::tipsLabelGap()
{
    // The display in pixels of the phone of that size: the 414-point-wide
    // phone draws three pixels a point, the smaller ones two.
    const QSize points = platform::Window::mainScreenSize();
    // Example: a 375 by 667 point screen gives 1334 pixels and a gap of 25; 320 by 480 gives 960
    // and a gap of 8; 414 by 736 gives 2208 and a gap of 25.
    const int pixelHeight = points.height() * (points.width() >= 414 ? 3 : 2);
    return pixelHeight <= 960 ? 8 : 25;
}

void LoginViewController::viewWillLayoutSubviews()
{
    const qreal W = view()->width();
    const qreal H = view()->height();
    logoImageView()->setFrame(QRectF((W - 182) / 2, 50, 182, 109));

    // Ten-point margins on both sides. Example: W 375 gives a board 355 wide at x 10.
    const qreal boardWidth = W - 20;
    textFieldBoard()->setFrame(QRectF((W - boardWidth) / 2, 195, boardWidth, kBoardHeight));
    const qreal middle = kBoardHeight / 2;
    // Half a point is the phone's thinnest line; here one point is.
    vLine()->setFrame(QRectF(0, middle, boardWidth, 1));
    // The username row spans y 1 to 45 and the password row spans y 45 to 89, meeting at the line.
    usernameTextField()->setFrame(QRectF(kFieldLeft, middle - kFieldHeight, boardWidth - kFieldLeft, kFieldHeight));
    passwordTextField()->setFrame(QRectF(kFieldLeft, middle, boardWidth - kFieldLeft, kFieldHeight));

    // 20 points below the board. The board spans y 195 to 285, so the button spans y 305 to 350.
    const QRectF login((W - boardWidth) / 2, textFieldBoard()->frame().bottom() + 20, boardWidth, 45);
    logInButton()->setFrame(login);
    tipsLabel()->setFrame(QRectF((W - 300) / 2, login.bottom() + tipsLabelGap(), 300, 20));

    // The recovery button's right edge lines up with the login button's. Example: W 375 gives 365.
    LoginForm::placeRecoveryButton(retievePasswordBtn(), login.right(), H);
}

void LoginViewController::logInButtonTouched()
{
    doApiLogin();
}

void LoginViewController::retievePasswordBtnTouched()
{
    // Straight to the new password, with no account and no delegate; until
    // that screen exists the button does nothing.
    platform::ViewController* recovery = createByName(QStringLiteral("ForgetPasswordViewController"));
    // If the name produces no controller, the touch does nothing.
    if (!recovery)
        return;
    // The navigation controller takes the controller when pushing it; without one, the controller
    // is deleted here, since nothing else holds it.
    if (platform::NavigationController* nav = navigationController())
        nav->pushViewController(recovery, true);
    else
        delete recovery;
}

void LoginViewController::doApiLogin()
{
    LoginForm::logIn(this, usernameTextField(), passwordTextField());
}
