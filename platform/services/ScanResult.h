#pragma once

#include <QImage>
#include <QString>

// One result of the code scanner: the decoded text, the picture it came
// from and the kind of code.
struct ScanResult {
    QString strScanned;
    QImage imgScanned;
    QString strBarCodeType;
};

// Told of the scanner's first result.
class SubZNPScanViewControllerDelegate {
public:
    virtual ~SubZNPScanViewControllerDelegate() = default;
    virtual void scanSuccResult(const ScanResult& result) = 0;
};
