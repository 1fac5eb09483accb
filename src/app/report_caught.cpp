#include "app/report_caught.h"

#include "core/exception.h"
#include "platform/system/framework_exception.h"

void ReportCaughtException(std::exception_ptr caught, int type)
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
