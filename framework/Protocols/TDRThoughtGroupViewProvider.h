#pragma once
// What hands a board's canvas to the board's data store: the document's data manager.
//
// Ownership: the data manager owns its data store and is itself held in a std::shared_ptr (by its
// document); the data store keeps only a std::weak_ptr to it, so the store never keeps its data
// manager alive, and the link reads as empty once the data manager is gone. The canvas belongs to
// the window; the data manager is given it before anything asks the store for it.
namespace tdr {

class TDRThoughtGroupViewInterface;

class TDRThoughtGroupViewProvider {
public:
    virtual ~TDRThoughtGroupViewProvider() = default;

    // The canvas of the board; always there.
    virtual TDRThoughtGroupViewInterface& thoughtGroupView() const = 0;

protected:
    TDRThoughtGroupViewProvider() = default;
    TDRThoughtGroupViewProvider(const TDRThoughtGroupViewProvider&) = default;
    TDRThoughtGroupViewProvider& operator=(const TDRThoughtGroupViewProvider&) = default;
};

} // namespace tdr
