#pragma once

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/ViewController.h"

#include <QImage>
#include <QPointer>

// What the scanner read when no one takes its result: the code's picture
// (a grey area without one), the text and the kind of code.
class ScanResultViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit ScanResultViewController(QObject* parent = nullptr);

    QImage imgScan() const { return m_imgScan; }
    void setImgScan(const QImage& image) { m_imgScan = image; }
    QString strScan() const { return m_strScan; }
    void setStrScan(const QString& text) { m_strScan = text; }
    QString strCodeType() const { return m_strCodeType; }
    void setStrCodeType(const QString& type) { m_strCodeType = type; }

    platform::ImageView* scanImg() const { return m_scanImg; }
    platform::Label* labelScanText() const { return m_labelScanText; }
    platform::Label* labelScanCodeType() const { return m_labelScanCodeType; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

private:
    QImage m_imgScan;
    QString m_strScan;
    QString m_strCodeType;
    QPointer<platform::ImageView> m_scanImg;
    QPointer<platform::Label> m_labelScanText;
    QPointer<platform::Label> m_labelScanCodeType;
};
