#pragma once

#include "app/doc_wnd.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "platform/messages/window.h"

#include <utility>
#include <vector>

// What the program's windows find in the window that "DocWndModified" names: its active document at the time, one
// entry for each time it is heard.
class DocWndModifiedListener : public CWnd {
public:
    DocWndModifiedListener() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM lParam) override
    {
        if (message == QNMsgDocWndModified) {
            const auto* frame = dynamic_cast<CQNDocWnd*>(FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
            found.push_back(frame ? frame->GetActiveDocument() : nullptr);
        }
        return 0;
    }
    // What was heard since the last call.
    std::vector<const CWinQNDoc*> Take() { return std::exchange(found, {}); }

    std::vector<const CWinQNDoc*> found;
};
