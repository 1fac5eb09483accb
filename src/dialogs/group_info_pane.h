#pragma once

// The space-group browser's information pane (5805): the selected group in crystallographic typography, its
// labels in grey, its texts in black, or in red for a non-standard setting. Empty while no group is selected.
#include "dialogs/group_info.h"

#include <QWidget>

#include <optional>

class CGroupInfoPane : public QWidget {
public:
    explicit CGroupInfoPane(QWidget* parent = nullptr);

    // The group to show; none leaves the pane empty.
    void SetGroup(const std::optional<GroupInfoRec>& info);
    const std::optional<GroupInfoRec>& Group() const { return info_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<GroupInfoRec> info_;
};
