#pragma once

#include "platform/messages/window.h"
#include "ui/qn_edit.h"

#include <QPointer>

class QAbstractSlider;

// An up-down control tied to a numeric edit: its integer position 0..steps maps onto the edit's range; moving
// it pushes a value into the edit, and a value typed into the edit moves it ("QNEditUpdate"). A view (any Qt
// slider or scroll bar) may show the position and report the user's moves.
template <typename T> class CQNSpinner : public CWnd {
public:
    CQNSpinner();
    ~CQNSpinner() override;

    CQNEdit<T>* SetBuddyEdit(CQNEdit<T>* edit);
    CQNEdit<T>* BuddyEdit() const { return edit_; }
    // Floats: |n| steps (0 changes nothing). Ints: always 3600.
    void SetStepCount(int n = 3600);
    int Steps() const { return steps_; }
    // Outside 0..steps: 0 and nothing changes. Otherwise moves there and sets the edit; returns the previous
    // position.
    virtual int SetPos(int position);
    int GetPos() const { return pos_; }

    T PosToValue(int position) const;
    int ValueToPos(T value) const;

    // The user moved the control to `position`.
    virtual void OnScroll(int position);
    void OnEditUpdate();

    void AttachView(QAbstractSlider* view);
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

private:
    void Range(T& lo, T& hi) const;

    int steps_ = 1;
    int pos_ = 0;
    bool settingPos_ = false;
    bool following_ = false;
    bool pushing_ = false;
    CQNEdit<T>* edit_ = nullptr;
    QPointer<QAbstractSlider> view_;
};

// A trackbar tied to a float edit, mapping positions through a power curve and, for fine adjustment, through a
// zoom window around the value last typed.
class CQNSlider : public CWnd {
public:
    static constexpr int kEndTrack = 8;
    static constexpr int kThumbPosition = 4;
    static constexpr int kThumbTrack = 5;

    CQNSlider();
    ~CQNSlider() override;

    CQNEdit<float>* SetBuddyEdit(CQNEdit<float>* edit);
    void SetFineRange();
    void SetExponent(int exponent) { exponent_ = exponent; }
    void SetWindowWidth(float width) { windowWidth_ = width; }
    void SetRelativeWindow(bool on) { relativeWindow_ = on; }
    int Steps() const { return steps_; }
    int GetPos() const { return pos_; }
    float WindowMin() const { return windowMin_; }
    float WindowMax() const { return windowMax_; }

    float PosToValue(int position);
    int ValueToPos(float value);

    virtual void OnScroll(int code, int position);
    void OnEditUpdate();

    void AttachView(QAbstractSlider* view);
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

private:
    int steps_ = 100;
    int exponent_ = 1;
    float windowWidth_ = 0;
    float windowMin_ = 0;
    float windowMax_ = 0;
    bool settingPos_ = false;
    bool following_ = false;
    bool pushing_ = false;
    bool relativeWindow_ = false;
    int pos_ = 0;
    CQNEdit<float>* edit_ = nullptr;
    QPointer<QAbstractSlider> view_;
};

extern template class CQNSpinner<float>;
extern template class CQNSpinner<int>;
