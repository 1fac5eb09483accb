#pragma once

// The alert in which the update check tells its news: a notice offers OK and Cancel, the up-to-date message
// only OK; the reference line stays hidden.
#include "core_ui/alert.h"

class CUpdateCheck : public CQNAlert {
public:
    CUpdateCheck(const QString& message, const QString& detail, bool upToDate, QWidget* parent = nullptr);

    void InitDialog() override;

private:
    bool upToDate_;
};
