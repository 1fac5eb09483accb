/*
 * Moves a float between a line edit and a variable, in the direction the CDataExchange gives.
 * DDX_Text is the strict form: it parses, and on failure prompts, refocuses the field and throws.
 * DDX_PartialFloat wraps it for half-typed input, taking bare signs and points as zero and
 * catching the exception. The prompt is one replaceable function shared by the whole process.
 */
#include "core_ui/data_exchange.h"

#include "core/format_string.h"
#include "platform/strings/c_numbers.h"
#include "platform/strings/string_table.h"

#include <QLineEdit>
#include <QMessageBox>

#include <cfloat>
#include <cmath>
#include <optional>

namespace {

constexpr uint32_t kIdsEnterNumber = 61715; // "Please enter a number."

NumberEntryPrompt& Prompt()
{
    static NumberEntryPrompt prompt;
    return prompt;
}

void PromptForNumber(QWidget* dialog, QLineEdit* control)
{
    // An empty std::function tests false, so installing an empty prompt brings the message box
    // back.
    if (const NumberEntryPrompt& prompt = Prompt())
        prompt(dialog, control);
    else
        QMessageBox::warning(dialog, QString(), LoadResString(kIdsEnterNumber));
}

std::optional<float> ParseFloatField(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    qsizetype used = 0;
    const double number = StrToDoubleC(trimmed, &used);
    // The whole trimmed text must be consumed, so trailing letters fail. The range is checked
    // while the number is still a double: 1e39 is refused here and never reaches the cast to
    // float.
    if (used != trimmed.size() || !std::isfinite(number) || std::fabs(number) > FLT_MAX)
        return std::nullopt;
    return static_cast<float>(number);
}

bool OnlySignsAndPoints(const QString& text)
{
    // An empty text passes, since the loop finds nothing to object to. Blanks do not pass, so a
    // field of spaces goes on to DDX_Text and prompts.
    for (const QChar c : text) {
        if (c != u'.' && c != u'+' && c != u'-')
            return false;
    }
    return true;
}

} // namespace

NumberEntryPrompt SetNumberEntryPrompt(NumberEntryPrompt prompt)
{
    NumberEntryPrompt previous = std::move(Prompt());
    Prompt() = std::move(prompt);
    return previous;
}

void DDX_Text(CDataExchange* dx, QLineEdit* control, float& value)
{
    if (!dx || !control)
        return;
    if (!dx->SaveAndValidate()) {
        control->setText(FormatString(QStringLiteral("%.6g"), static_cast<double>(value)));
        return;
    }
    const std::optional<float> number = ParseFloatField(control->text());
    if (!number) {
        PromptForNumber(dx->Dialog(), control);
        control->setFocus(Qt::OtherFocusReason);
        control->selectAll();
        throw CUserException();
    }
    // Assigned only after every check has passed, which is what keeps the old value on failure.
    value = *number;
}

namespace CUtils {

void DDX_PartialFloat(QWidget* dialog, CDataExchange* dx, QLineEdit* control, float& value)
{
    if (!control)
        return;
    std::optional<CDataExchange> temporary;
    // The optional is declared outside the if so that the exchange dx now points to lives until
    // the function returns.
    if (!dx)
        dx = &temporary.emplace(dialog, true);
    // Tested only when saving; a loading pass must overwrite whatever the field holds.
    if (dx->SaveAndValidate() && OnlySignsAndPoints(control->text())) {
        value = 0.0f;
        return;
    }
    try {
        DDX_Text(dx, control, value);
    } catch (const CUserException&) {
        // The user has been told; the value stays as it was and the dialog goes on.
    }
}

} // namespace CUtils
