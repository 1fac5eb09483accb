#pragma once

// Sets a flag for a scope and puts its saved value back once, when the scope ends (exceptions included) or at
// Restore. Windows and controls keep one flag per notification direction and ignore a notification that
// arrives while they are themselves notifying.
class CScopedFlag {
public:
    explicit CScopedFlag(bool& flag)
        : flag_(flag)
        , saved_(flag)
    {
        flag_ = true;
    }
    ~CScopedFlag() { Restore(); }
    CScopedFlag(const CScopedFlag&) = delete;
    CScopedFlag& operator=(const CScopedFlag&) = delete;

    void Restore()
    {
        if (armed_) {
            flag_ = saved_;
            armed_ = false;
        }
    }

private:
    bool& flag_;
    bool saved_;
    bool armed_ = true;
};
