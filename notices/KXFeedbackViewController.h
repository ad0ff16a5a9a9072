#pragma once

#include "platform/ui/kernel/ViewController.h"

#include <QVariantMap>

// The feedback conversation; it keeps the student summary ("Name", "Photo")
// that the me tab hands it until the conversation arrives.
class KXFeedbackViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantMap studentInfo READ studentInfo WRITE setStudentInfo)
public:
    explicit KXFeedbackViewController(QObject* parent = nullptr) : platform::ViewController(parent) {}

    QVariantMap studentInfo() const { return m_studentInfo; }
    void setStudentInfo(const QVariantMap& info) { m_studentInfo = info; }

protected:
    void viewDidLoad() override { setTitle(QStringLiteral("意见反馈")); }

private:
    QVariantMap m_studentInfo;
};
