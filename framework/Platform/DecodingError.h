#pragma once
// The error our JSON coding raises when a stored value cannot be read: the one place in the
// framework where failures travel as exceptions, because the records around a coded value decide
// whether a bad field fails the whole record.
#include <QByteArray>
#include <QString>
#include <exception>

namespace tdr {

class DecodingError : public std::exception {
public:
    enum class Kind {
        typeMismatch,  // the value is of another type than the one asked for
        valueNotFound, // the value is null where a value is required
        keyNotFound,   // the key is missing
        dataCorrupted, // the value is of the right type but unusable
    };

    DecodingError(Kind kind, const QString& description)
        : m_kind(kind), m_description(description), m_what(description.toUtf8())
    {
    }

    Kind kind() const { return m_kind; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_description;
    QByteArray m_what;
};

} // namespace tdr
