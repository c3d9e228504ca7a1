/*
 * Answers from one kept comparison of the variable's bytes, so "01" or "true" means not testing.
 */
#include "Support/UITesting.h"

#include <QByteArray>
#include <QtGlobal>

namespace tdr {

bool UITesting::isTesting()
{
    // Initialised once, even when several threads ask first.
    static const bool testing = environmentSaysTesting();
    return testing;
}

bool UITesting::environmentSaysTesting()
{
    return qEnvironmentVariableIsSet("UITest") && qgetenv("UITest") == QByteArrayLiteral("1");
}

} // namespace tdr
