#pragma once
// Sets the image reader's allocation limit (in megabytes) while it lives, then puts the old one back.
#include <QImageReader>

namespace tdrtest {

class AllocationLimitGuard {
public:
    explicit AllocationLimitGuard(int megabytes) : m_saved(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~AllocationLimitGuard() { QImageReader::setAllocationLimit(m_saved); }
    AllocationLimitGuard(const AllocationLimitGuard&) = delete;
    AllocationLimitGuard& operator=(const AllocationLimitGuard&) = delete;

private:
    int m_saved;
};

} // namespace tdrtest
