#pragma once
// The one exception type for failures of the infrastructure: a lost connection,
// a statement the database refused, a failed commit. Engines let it travel; the
// shell catches it once at its command boundary and shows it through the prompt.
// Expected outcomes (a record not found, a check that fails) are result values,
// never exceptions.

#include <QString>
#include <stdexcept>

class InfrastructureError : public std::runtime_error {
  public:
    InfrastructureError(const QString& message, const QString& detail = {}, const QString& statement = {})
        : std::runtime_error(
              (message + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail)).toStdString()),
          message_(message),
          detail_(detail),
          statement_(statement) {}

    const QString& message() const { return message_; }
    const QString& detail() const { return detail_; }
    const QString& statement() const { return statement_; }
    // The text shown to the user: the message and the database's own words.
    QString text() const { return QString::fromStdString(what()); }

  private:
    QString message_;
    QString detail_;
    QString statement_;
};

// The application's one error boundary. Window slots, grid events and menu
// commands let an exception travel; the application (common/widgets/
// Applicazione.h) and the main window's command dispatcher hand it here, where
// it is logged and shown once through the prompt.
namespace Errori {
// Logs the error (error log file and the program's warnings) and shows
// "Si è verificato un errore: " and its text. dove names the place for the log.
void Confine(const std::exception& e, const QString& dove = {});
// The same for an exception that is not a std::exception.
void ConfineSconosciuto(const QString& dove = {});
// For a step whose failure the program passes over by design (the rest of the
// work goes on): logged, never dropped in silence, not shown.
void Registra(const std::exception& e, const QString& dove);
}  // namespace Errori
