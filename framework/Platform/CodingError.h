#pragma once
// What our two JSON coding errors share: a description, handed out as what() too.
#include <QByteArray>
#include <QString>
#include <exception>

namespace tdr {

class CodingError : public std::exception {
public:
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

protected:
    explicit CodingError(const QString& description) : m_description(description), m_what(description.toUtf8()) {}

private:
    QString m_description;
    QByteArray m_what;
};

} // namespace tdr
