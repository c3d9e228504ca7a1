#pragma once
// The canvas's answers to assistive software: its title, and one element per laid-out note, made
// on the first request after a layout (every layout drops them). The elements themselves are
// qt/TDRAccessibilityElement; the canvas's own interface is qt/TDRThoughtGroupViewAccessible.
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

    // What TDRThoughtGroupView's accessibility members promise (see there).
    std::optional<QString> title() const;
    const Elements& children();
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
