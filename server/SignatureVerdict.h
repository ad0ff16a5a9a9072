#pragma once

#include <QString>

namespace standin {

// The outcome of checking one request's "cli" or notice "sign".
struct SignatureVerdict {
    bool required = false;   // the operation is signed
    bool accepted = false;
    QString rejection;       // why it was refused (for the request record)
    QString replyMessage;    // what the server answers on refusal
    QString uid;             // the user the signature proved (campus uid / notice uid)
    QString imei;            // campus: the "imei" member of "cli"
};

} // namespace standin
