#pragma once
// A canvas zooms only inside a scroll view. InScrollView puts a canvas the test owns into one
// (hidden unless the test shows it) and takes it out again before the scroll view goes, so the
// test keeps owning it.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"

#include <QPointer>
#include <QSize>

namespace tdrtest {

class InScrollView {
public:
    explicit InScrollView(tdr::TDRThoughtGroupView& canvas, QSize size = QSize(200, 150)) : m_canvas(&canvas)
    {
        scrollView.resize(size);
        scrollView.setDocumentView(&canvas);
    }
    ~InScrollView()
    {
        if (m_canvas)
            m_canvas->setParent(nullptr);
    }
    InScrollView(const InScrollView&) = delete;
    InScrollView& operator=(const InScrollView&) = delete;

    tdr::MQDraggableScrollView scrollView;

private:
    QPointer<tdr::TDRThoughtGroupView> m_canvas;
};

} // namespace tdrtest
