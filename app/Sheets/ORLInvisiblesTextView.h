#pragma once
// A plain-text view that shows its invisible characters (ORLInvisiblesLayoutManager) over the
// text it draws.
#include "Sheets/ORLInvisiblesLayoutManager.h"

#include <QTextEdit>

namespace tdr {

class ORLInvisiblesTextView final : public QTextEdit {
public:
    explicit ORLInvisiblesTextView(QWidget* parent = nullptr);

    ORLInvisiblesLayoutManager& layoutManager() { return m_layoutManager; }
    const ORLInvisiblesLayoutManager& layoutManager() const { return m_layoutManager; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ORLInvisiblesLayoutManager m_layoutManager;
};

} // namespace tdr
