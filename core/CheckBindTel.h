#pragma once

// The bound-phone check that the tab shell runs each time it comes on
// screen: when the campus server says that the student has no verified
// number, "bindPhoneNumber" is posted with the number to prefill. It shows
// nothing and holds nothing; every other outcome is silent.
class CheckBindTel {
public:
    CheckBindTel() = delete;

    static void checkBindTel();
};
