#include "app/update_check_ui.h"

#include "app/update_check.h"
#include "core/console_mode.h"
#include "core/exception.h"
#include "core/shell_open.h"
#include "platform/strings/string_table.h"

#include <QApplication>

namespace {

constexpr uint32_t kTitleString = 1650;

// Whether the user chose the first button of an alert. A run without a user interface only writes its alerts, which
// then answer with their first button although nobody chose anything: no web page opens on such an answer.
bool UserChoseFirstButton(bool firstButton)
{
    return firstButton && !gConsoleMode;
}

class CUpdateCheckUi : public IUpdateCheckUi {
public:
    bool ShowNotice(const QString& headline, const QString& body) override
    {
        CUpdateCheck notice(headline, body, false, QApplication::activeWindow());
        return UserChoseFirstButton(notice.DoModal() == CQNAlert::kFirstButtonId);
    }

    void ShowUpToDate(const QString& message) override
    {
        CUpdateCheck answer(message, QString(), true, QApplication::activeWindow());
        answer.DoModal();
    }

    bool ReportFailure(CQNException& failure) override
    {
        const bool firstButton = failure.ReportException();
        return failure.Type() == kExceptionQuestion && UserChoseFirstButton(firstButton);
    }

    void OpenPage(const QString& address) override { CUtils::ShellOpen(address, true); }
};

} // namespace

CUpdateCheck::CUpdateCheck(const QString& message, const QString& detail, bool upToDate, QWidget* parent)
    : CQNAlert(nullptr, parent)
    , upToDate_(upToDate)
{
    const QString parts[6] = {LoadResString(kTitleString), message, detail, QString(), QString(), QString()};
    SetContents(kInformation, parts, QString());
}

void CUpdateCheck::InitDialog()
{
    CQNAlert::InitDialog();
    if (QWidget* cancel = Control(kSecondButtonId); cancel && !upToDate_)
        cancel->setVisible(true);
    if (QWidget* reference = Control(kReferenceId))
        reference->setVisible(false);
}

std::unique_ptr<IUpdateCheckUi> MakeUpdateCheckUi()
{
    return std::make_unique<CUpdateCheckUi>();
}
