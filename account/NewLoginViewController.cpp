/*
 * Runs the login screen from widgets that are built on first request and then cached, so every
 * getter can be called in any order and always returns the same object. viewDidLoad parents them
 * to the view, hands the fields and the button to LoginForm, starts the version check and prefills
 * the remembered account. viewWillLayoutSubviews then sizes everything from the view's width,
 * keeping the heights set when the widgets were built. Every way of logging in, whether by button,
 * Return key or the recovery screen's callbacks, ends in doApiLogin and LoginForm::logIn.
 */
#include "account/NewLoginViewController.h"
#include "account/AccountFields.h"
#include "account/ForgetPasswordAcountViewController.h"
#include "account/LoginForm.h"
#include "core/GVGlobalConfig.h"

#include "core/CheckVersion.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationController.h"

NewLoginViewController::NewLoginViewController(QObject* parent) : platform::ViewController(parent) {}

platform::Label* NewLoginViewController::logoLabel()
{
    if (!m_logoLabel) {
        auto* label = new platform::Label;
        // Only the height of this frame lasts: viewWillLayoutSubviews replaces x, y and width and
        // reads back height (80).
        label->setFrame(QRectF(0, 0, 250, 80));
        label->setTextAlignment(Qt::AlignHCenter);
        label->setBackgroundColor(Qt::transparent);
        label->setFont(platform::Font::systemFont(36));
        label->setTextColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#949494")));
        // The label text is the bundle's display name from its info dictionary, not a fixed
        // string.
        label->setText(platform::availableStringValue(
            platform::Bundle::infoDictionary().value(QStringLiteral("CFBundleDisplayName"))));
        m_logoLabel = label;
    }
    return m_logoLabel;
}

platform::ImageView* NewLoginViewController::iconWithImageName(const QString& name)
{
    return account::makeFieldIcon(name);
}

platform::ImageView* NewLoginViewController::textFieldBgWithImageName(const QString& name)
{
    auto* bg = new platform::ImageView(
        platform::Image::named(name).resizableWithCapInsets(QMarginsF(50, 0, 50, 0)));
    // The 43 height matches the text field's height. The 150 width is temporary, because layout
    // stretches it to the board's width.
    bg->setFrame(QRectF(0, 0, 150, 43));
    return bg;
}

platform::View* NewLoginViewController::hLine()
{
    return account::makeFieldDivider(GVGlobalConfig::colorWithHexString(QStringLiteral("#c9c9c9")));
}

platform::TextField* NewLoginViewController::makeField(const QString& placeholder)
{
    return account::makeFormField(placeholder, 43, platform::Font::systemFont(18));
}

platform::ImageView* NewLoginViewController::usernameTextFieldBgImageView()
{
    // The same image name is used for both rows, but each row needs its own ImageView because a
    // widget can have only one parent.
    if (!m_usernameBg)
        m_usernameBg = textFieldBgWithImageName(QStringLiteral("denglk"));
    return m_usernameBg;
}

platform::ImageView* NewLoginViewController::passwordTextFieldBgImageView()
{
    if (!m_passwordBg)
        m_passwordBg = textFieldBgWithImageName(QStringLiteral("denglk"));
    return m_passwordBg;
}

platform::TextField* NewLoginViewController::usernameTextField()
{
    if (!m_usernameTextField) {
        m_usernameTextField = makeField(QStringLiteral("输入学号/身份证"));
        // The object name lets the field be found by name under its parent.
        m_usernameTextField->setObjectName(QStringLiteral("usernameTextField"));
    }
    return m_usernameTextField;
}

platform::TextField* NewLoginViewController::passwordTextField()
{
    if (!m_passwordTextField) {
        m_passwordTextField = makeField(QStringLiteral("输入账户密码"));
        // Masks what is typed.
        m_passwordTextField->setSecureTextEntry(true);
        m_passwordTextField->setObjectName(QStringLiteral("passwordTextField"));
    }
    return m_passwordTextField;
}

platform::View* NewLoginViewController::textFieldBoard()
{
    if (!m_textFieldBoard) {
        auto* board = new platform::View;
        // Each row is 43 high, so in this 100-high board the second row starts at 100 − 43 = 57,
        // leaving a 14-point gap after the first.
        board->setFrame(QRectF(0, 0, 270, 100));
        board->setBackgroundColor(Qt::transparent);
        struct Row {
            platform::ImageView* bg;
            QString icon;
            platform::TextField* field;
        };
        const Row rows[] = {{usernameTextFieldBgImageView(), QStringLiteral("zhanghu"), usernameTextField()},
                            {passwordTextFieldBgImageView(), QStringLiteral("suo"), passwordTextField()}};
        // Row 0 is the account row and row 1 is the password row. Each row places its background
        // first, because the icon, divider and field are all positioned from it.
        for (int i = 0; i < 2; ++i) {
            const Row& row = rows[i];
            row.bg->setParent(board);
            QRectF bgFrame = row.bg->geometry();
            // For example, the first background's top is 0 and the second's is 100 − 43 = 57.
            bgFrame.moveTop(i == 0 ? 0 : board->height() - bgFrame.height());
            row.bg->setFrame(bgFrame);
            platform::ImageView* icon = iconWithImageName(row.icon);
            icon->setParent(board);
            QRectF iconFrame = icon->geometry();
            // Only the vertical centre moves to the background's middle; the icon keeps the x
            // position makeFieldIcon gave it.
            iconFrame.moveCenter(QPointF(iconFrame.center().x(), bgFrame.center().y()));
            icon->setFrame(iconFrame);
            platform::View* line = hLine();
            line->setParent(board);
            QRectF lineFrame = line->frame();
            // The divider is centred on the icon's vertical centre and keeps its own x position.
            lineFrame.moveCenter(QPointF(lineFrame.center().x(), iconFrame.center().y()));
            line->setFrame(lineFrame);
            row.field->setParent(board);
            QRectF fieldFrame = row.field->geometry();
            fieldFrame.moveCenter(QPointF(fieldFrame.center().x(), bgFrame.center().y()));
            // The right edge is pinned to the board's edge, so the space on the left is left for
            // the icon and divider; layout later sets the final width.
            fieldFrame.moveRight(board->width());
            row.field->setFrame(fieldFrame);
        }
        m_textFieldBoard = board;
    }
    return m_textFieldBoard;
}

platform::Button* NewLoginViewController::logInButton()
{
    if (!m_logInButton) {
        auto* button = new platform::Button(platform::Button::Custom);
        button->setTitle(QStringLiteral("登录"));
        button->setTitleColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#949494")));
        button->setTitleFont(platform::Font::systemFont(20));
        // The normal and pressed states get two different images, both with a left cap of 100.
        button->setBackgroundImage(platform::Image::named(QStringLiteral("denglk")).stretchableWithLeftCapWidth(100, 0));
        button->setBackgroundImage(platform::Image::named(QStringLiteral("denglk_an")).stretchableWithLeftCapWidth(100, 0),
                                   platform::Button::Highlighted);
        // The callback captures this; the button is owned by the view once initialSubViews parents
        // it.
        button->addTarget([this] { logInButtonTouched(); });
        button->setObjectName(QStringLiteral("logInButton"));
        m_logInButton = button;
        // Return in the account or password field logs in.
        setDefaultButton(button);
    }
    return m_logInButton;
}

platform::Button* NewLoginViewController::retievePasswordBtn()
{
    if (!m_retievePasswordBtn)
        m_retievePasswordBtn = LoginForm::makeRecoveryButton([this] { retievePasswordBtnTouched(); });
    return m_retievePasswordBtn;
}

void NewLoginViewController::initialSubViews()
{
    // Calling the getters here builds any widget not built yet. show() is needed because
    // QWidget::setParent hides a widget.
    for (QWidget* v : std::initializer_list<QWidget*>{textFieldBoard(), logInButton(), logoLabel(), retievePasswordBtn()}) {
        v->setParent(view());
        v->show();
    }
}

void NewLoginViewController::viewDidLoad()
{
    view()->setBackgroundColor(GVGlobalConfig::colorWithHexString(QStringLiteral("#ffffff")));
    initialSubViews();
    // Runs after initialSubViews, so the fields and the button are built and parented before
    // LoginForm takes them.
    LoginForm::setUpScreen(this, usernameTextField(), passwordTextField(), logInButton());
    // The version check is given this controller.
    CheckVersion::checkAppVersionFromNetwork(this);
    LoginForm::prefillRememberedAccount(usernameTextField());
}

void NewLoginViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // The bar is hidden only when the screen sits in a navigation stack; the animation follows the
    // caller's flag.
    if (platform::NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
}

void NewLoginViewController::viewWillLayoutSubviews()
{
    const qreal W = view()->width();
    const qreal H = view()->height();
    // (W − (W − 40)) / 2 is always 20, giving a 20-point margin on each side. For W = 375 the
    // label is at x 20 and is 335 wide.
    logoLabel()->setFrame(QRectF((W - (W - 40)) / 2, 70, W - 40, logoLabel()->height()));
    platform::View* board = textFieldBoard();
    // The board keeps its 100 height, so its row positions from textFieldBoard (0 and 57) stay
    // valid.
    board->setFrame(QRectF((W - (W - 40)) / 2, 195, W - 40, 100));
    const qreal boardWidth = board->width();
    for (platform::ImageView* bg : {usernameTextFieldBgImageView(), passwordTextFieldBgImageView()}) {
        QRectF f = bg->geometry();
        // The board is resized first, so boardWidth is the new width when the row backgrounds take
        // it.
        f.setWidth(boardWidth);
        bg->setFrame(f);
    }
    const QList<QPair<platform::TextField*, platform::ImageView*>> rows{
        {usernameTextField(), usernameTextFieldBgImageView()}, {passwordTextField(), passwordTextFieldBgImageView()}};
    for (const auto& [field, bg] : rows) {
        // Each field leaves 59 points on the left for the icon. For a 335-wide board, the field is
        // 276 wide and starts at x 59.
        QRectF f(0, 0, boardWidth - 59, 43);
        // The field sits 1 point below the background's centre. The x value of 0 does not matter,
        // because moveRight follows.
        f.moveCenter(QPointF(0, QRectF(bg->geometry()).center().y() + 1));
        f.moveRight(boardWidth);
        field->setFrame(f);
    }
    // The button is as wide as the board and sits 30 below it: 195 + 100 + 30 = 325 from the top.
    const QRectF login(W / 2 - boardWidth / 2, board->frame().bottom() + 30, boardWidth, 43);
    logInButton()->setFrame(login);
    // The recovery button is placed from the login button's right edge and the view's height.
    LoginForm::placeRecoveryButton(retievePasswordBtn(), login.right(), H);
}

void NewLoginViewController::logInButtonTouched()
{
    doApiLogin();
}

void NewLoginViewController::retievePasswordBtnTouched()
{
    auto* recovery = new ForgetPasswordAcountViewController;
    recovery->setDelegate(this);
    if (platform::NavigationController* nav = navigationController())
        nav->pushViewController(recovery, true);
    else
        delete recovery;
}

void NewLoginViewController::doApiLogin()
{
    LoginForm::logIn(this, usernameTextField(), passwordTextField());
}

void NewLoginViewController::resetPasswordSuccessWithAcount(const QString& acount, const QString& newPassword)
{
    // Both fields are filled before logging in, so LoginForm::logIn reads the new account and
    // password.
    usernameTextField()->setText(acount);
    passwordTextField()->setText(newPassword);
    doApiLogin();
}

void NewLoginViewController::resetPasswordSuccessWithPhoneNumber(const QString& phoneNumber,
                                                                 const QString& newPassword)
{
    // The phone number goes into the account field and follows the same path.
    resetPasswordSuccessWithAcount(phoneNumber, newPassword);
}

void NewLoginViewController::resetPasswordSuccessWithNewPassword(const QString& newPassword)
{
    // The account field keeps whatever is in it; only the password is replaced before logging in
    // again.
    passwordTextField()->setText(newPassword);
    doApiLogin();
}
