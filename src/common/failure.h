#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Why something the program tried could not be done.
struct Failure
{
    QString what;   // the file or thing that failed, for a file its path
    QString why;    // the system's reason
    int number = 0; // the system's error number, where it gives one
};

// The outcome of an operation that gives a value: the value, or the failure that stopped it.
// Operations that give no value return std::optional<Failure>, nullopt on success.
template <typename T> class Result
{
public:
    Result(T value) : m_outcome(std::move(value)) {}
    Result(Failure failure) : m_outcome(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(m_outcome); }
    const T &value() const { return std::get<T>(m_outcome); }
    T &value() { return std::get<T>(m_outcome); }
    const T *operator->() const { return &value(); }
    const Failure &failure() const { return std::get<Failure>(m_outcome); }

private:
    std::variant<T, Failure> m_outcome;
};

// How the start-up tells of a data file it could not create or read.
inline const QString DataFileFailureWording =
    QStringLiteral("The data file {what} could not be {action}.\n\n{why}");

// The message the user sees about a failure. In the wording, {what} stands for the failure's
// path in the system's separators, {why} for its reason, {number} for its error number and
// {action} for what could not be done ("read", "written", ...). Only the wording is searched
// for placeholders, never the texts put in.
QString FailureMessage(const Failure &failure, const QString &action,
                       const QString &wording = DataFileFailureWording);
