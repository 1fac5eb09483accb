#include "ui/qn_help_button.h"

CQNHelpButton::CQNHelpButton()
    : CAlphaButton(kPush, ImageIds{kImage, -1}, kFrameWhenDown)
{
}

bool CQNHelpButton::Create(CWnd* dialog, QWidget* parentWidget, const QRect& rect)
{
    return CAlphaButton::Create(QString(), 0, rect, dialog, parentWidget, kControlId);
}
