#pragma once
// The canvas's answers to assistive software: its title, and one element per laid-out note, made
// on the first request after a layout (every layout drops them). The elements themselves are
// qt/TDRAccessibilityElement; the canvas's own interface is qt/TDRThoughtGroupViewAccessible.
// Assistive software sees the canvas through that QAccessibleInterface (installed by a factory)
// with one TDRAccessibilityElement per note as its children; the canvas's identifier is
// "thoughtGroup".
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tdr {

class TDRAccessibilityElement;
class TDRThoughtGroupView;

class TDRCanvasAccessibility {
public:
    using Elements = std::vector<std::shared_ptr<TDRAccessibilityElement>>;

    explicit TDRCanvasAccessibility(TDRThoughtGroupView& view);
    ~TDRCanvasAccessibility();
    TDRCanvasAccessibility(const TDRCanvasAccessibility&) = delete;
    TDRCanvasAccessibility& operator=(const TDRCanvasAccessibility&) = delete;

    // Installs the accessibility factory of the canvas once per process.
    static void installFactory();

    // Localised "notes view", or "empty notes view" on a board without notes.
    std::optional<QString> title() const;
    // The elements of the laid-out notes, made on the first request after a layout.
    const Elements& children();
    // The selected elements of the present list; empty while there is none (nothing is made).
    Elements selectedChildren() const;

    // The elements made since the last layout; none before the first request.
    const std::optional<Elements>& elements() const { return m_elements; }
    void setElements(std::optional<Elements> elements) { m_elements = std::move(elements); }
    // A layout changed what the elements stand for: they are made again on the next request.
    void dropElements() { m_elements.reset(); }
    // The present elements' frames after the notes moved.
    void updateFrames();

private:
    TDRThoughtGroupView& m_view;
    std::optional<Elements> m_elements;
};

} // namespace tdr
