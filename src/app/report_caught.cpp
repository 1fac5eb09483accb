#include "app/report_caught.h"

#include "core/console_mode.h"
#include "core/desktop_services.h"
#include "core/exception.h"
#include "core/format_string.h"
#include "platform/strings/string_table.h"

#include "platform/system/framework_exception.h"
#include <QFileInfo>

void ReportCaughtException(std::exception_ptr caught, ExceptionType type)
{
    try {
        std::rethrow_exception(caught);
    } catch (CQNException& e) {
        e.ReportException();
    } catch (CFrameworkException* e) {
        ExceptionFromMFC(e, type).ReportException();
    } catch (...) {
        ExceptionFromCaught(std::current_exception(), type).ReportException();
    }
}

namespace {

constexpr uint32_t kDocumentNamedText = 21120;

void ReportAboutDocument(CQNException& e, const QString& path)
{
    QString parts[CQNException::kPartCount];
    for (int i = 0; i < CQNException::kPartCount; ++i)
        parts[i] = e.GetPart(CQNException::Part(i));
    // The reader's own messages ("File Map Error" and the like) do not say which file they are about: among several
    // files opened at once the user could not tell which one failed. The file is named unless the message names it.
    const QString name = QFileInfo(path).fileName();
    if (!name.isEmpty() && !parts[CQNException::kBody].contains(name) && !parts[CQNException::kHeadline].contains(name))
        parts[CQNException::kBody].prepend(
            FormatString(LoadResString(kDocumentNamedText), qUtf16Printable(path)) + u' ');
    // A document that could not be read is a failure: shown with the information icon of a message, a file that did
    // not open read as a notice the user might pass over. The alert shows the error icon, while the severity (and so
    // what the report answers) stays that of a message.
    IDesktopServices* services = gConsoleMode ? nullptr : DesktopServices();
    if (e.Type() != kExceptionMessage || e.Reported() || !services
        || !services->ShowExceptionAlert(kExceptionInternal, parts, e.Reference(), e.DontShowAgain())) {
        e.ReportException();
        return;
    }
    e.SetReported(true);
}

} // namespace

void ReportDocumentError(std::exception_ptr caught, const QString& path)
{
    try {
        std::rethrow_exception(caught);
    } catch (CQNException& e) {
        ReportAboutDocument(e, path);
    } catch (CFrameworkException* e) {
        CQNException converted = ExceptionFromMFC(e, kExceptionMessage);
        ReportAboutDocument(converted, path);
    } catch (...) {
        CQNException converted = ExceptionFromCaught(std::current_exception(), kExceptionMessage);
        ReportAboutDocument(converted, path);
    }
}

void ReportDocumentError(CQNException& error, const QString& path)
{
    ReportAboutDocument(error, path);
}
