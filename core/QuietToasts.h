#pragma once

// While one lives, no toast and no success or error overlay of
// MBProgressHUDAdd shows: a request whose student has gone tells its caller
// so without showing anything to the next student.
class QuietToasts {
public:
    QuietToasts();
    ~QuietToasts();
    QuietToasts(const QuietToasts&) = delete;
    QuietToasts& operator=(const QuietToasts&) = delete;
    static bool active();
};
