#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

// Enables a button from the latest texts of a few text fields. The latest
// texts start as the fields' texts at binding time and change only with the
// user's edits: text set from code does not count until the user edits that
// field. The rule runs once when bound and after every edit.
namespace platform {

class TextField;

class ButtonEnabler : public QObject {
    Q_OBJECT
public:
    using Rule = std::function<bool(const QStringList& latest)>;

    static ButtonEnabler* bind(QWidget* button, const QList<TextField*>& fields, Rule rule);
    // The common rule: every field holds at least one character.
    static ButtonEnabler* bindAllNonEmpty(QWidget* button, const QList<TextField*>& fields);

    QStringList latestTexts() const { return m_latest; }
    void evaluate();

private:
    ButtonEnabler(QWidget* button, const QList<TextField*>& fields, Rule rule);
    QPointer<QWidget> m_button;
    QStringList m_latest;
    Rule m_rule;
};

} // namespace platform
