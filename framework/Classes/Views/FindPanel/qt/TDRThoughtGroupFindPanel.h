#pragma once
// The program's single find and replace panel controller, made on first use. For now it holds only
// the entry the canvas's find menu items reach: the panel itself, its search and its replace are
// built with the find and replace subsystem, which fills doFindAction in. Main thread only.
#include <functional>

namespace tdr {

struct ValidatedUserInterfaceItem;

class TDRThoughtGroupFindPanel {
public:
    // The standard text-finder actions a menu item's tag names.
    enum class FindAction : int {
        showFindPanel = 1,
        nextMatch = 2,
        previousMatch = 3,
        replaceAll = 4,
        replace = 5,
        replaceAndFind = 6,
        setSearchString = 7,
    };

    static TDRThoughtGroupFindPanel& shared();

    // Runs the panel command the sender's tag names. Until the panel exists, the sender goes to
    // the handler installed below, untouched; without one nothing happens.
    void doFindAction(const ValidatedUserInterfaceItem* sender);

    using FindActionHandler = std::function<void(const ValidatedUserInterfaceItem* sender)>;
    void setFindActionHandler(FindActionHandler handler) { m_findActionHandler = std::move(handler); }

private:
    TDRThoughtGroupFindPanel() = default;
    FindActionHandler m_findActionHandler;
};

} // namespace tdr
