// The XML layer against libxml2 called directly, on a synthetic board of 10,000 note elements
// (each with four attributes, an attribute-only child and a text child: 30,000 elements).
// "Raw" benchmarks are the baseline; the document reader and writer are held to a small multiple.
#include "BenchMain.h"
#include "LibXml2Baseline.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLAttributeScan.h"
#include "Extensions/XMLDocument.h"

#include <QPointF>

#include <libxml/parser.h>
#include <libxml/tree.h>

using namespace tdr;

namespace {
constexpr int noteCount = 10000;

QString noteText(int i)
{
    return QStringLiteral("Note number %1 with a few words & a <tag>").arg(i);
}

XMLDocument buildWithLayer()
{
    XMLElement root("TandrelDocument");
    root.setAttribute("Version", QStringLiteral("1.2"));
    XMLElement notes = root.addChildElement("Notes", QString());
    for (int i = 0; i < noteCount; ++i) {
        // Made on its own and then added, as the note writer does.
        XMLElement note("Note");
        note.setAttribute("ID", xmlString(i));
        note.setAttribute("FontSize", xmlString(12.0));
        note.setAttribute("Position", xmlString(QPointF(i * 1.5, i * 2.25)));
        note.setAttribute("Width", xmlString(180.0));
        XMLElement appearance = note.addChildElement("Appearance", QString());
        appearance.setAttribute("Fill", QStringLiteral("0.9812 0.9304 0.6851"));
        note.addChildElement("String", noteText(i));
        notes += note;
    }
    return XMLDocument::adoptingRootElement(std::move(root));
}

xmlDocPtr buildRaw()
{
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr root = xmlNewDocNode(doc, nullptr, BAD_CAST "TandrelDocument", nullptr);
    xmlDocSetRootElement(doc, root);
    xmlNewProp(root, BAD_CAST "Version", BAD_CAST "1.2");
    xmlNodePtr notes = xmlNewChild(root, nullptr, BAD_CAST "Notes", nullptr);
    for (int i = 0; i < noteCount; ++i) {
        xmlNodePtr note = xmlNewChild(notes, nullptr, BAD_CAST "Note", nullptr);
        xmlNewProp(note, BAD_CAST "ID", BAD_CAST xmlString(i).toUtf8().constData());
        xmlNewProp(note, BAD_CAST "FontSize", BAD_CAST xmlString(12.0).toUtf8().constData());
        xmlNewProp(note, BAD_CAST "Position", BAD_CAST xmlString(QPointF(i * 1.5, i * 2.25)).toUtf8().constData());
        xmlNewProp(note, BAD_CAST "Width", BAD_CAST xmlString(180.0).toUtf8().constData());
        xmlNodePtr appearance = xmlNewChild(note, nullptr, BAD_CAST "Appearance", nullptr);
        xmlNewProp(appearance, BAD_CAST "Fill", BAD_CAST "0.9812 0.9304 0.6851");
        xmlNewTextChild(note, nullptr, BAD_CAST "String", BAD_CAST noteText(i).toUtf8().constData());
    }
    return doc;
}

const QByteArray& sampleBytes()
{
    static const QByteArray bytes = buildWithLayer().xmlDataWithPrettyPrint();
    return bytes;
}
} // namespace

static void BM_BuildTree_Layer(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(buildWithLayer());
}
BENCHMARK(BM_BuildTree_Layer)->Unit(benchmark::kMillisecond);

static void BM_BuildTree_Raw(benchmark::State& state)
{
    for (auto _ : state)
        xmlFreeDoc(buildRaw());
}
BENCHMARK(BM_BuildTree_Raw)->Unit(benchmark::kMillisecond);

static void BM_Serialise_Layer(benchmark::State& state)
{
    const XMLDocument document = buildWithLayer();
    for (auto _ : state)
        benchmark::DoNotOptimize(document.xmlDataWithPrettyPrint());
    state.SetBytesProcessed(state.iterations() * sampleBytes().size());
}
BENCHMARK(BM_Serialise_Layer)->Unit(benchmark::kMillisecond);

static void BM_Serialise_Raw(benchmark::State& state)
{
    xmlDocPtr doc = buildRaw();
    for (auto _ : state)
        benchmark::DoNotOptimize(serialisedWithLibXml2(doc));
    xmlFreeDoc(doc);
    state.SetBytesProcessed(state.iterations() * sampleBytes().size());
}
BENCHMARK(BM_Serialise_Raw)->Unit(benchmark::kMillisecond);

// Build and serialise: what writing a document costs.
static void BM_Write_Layer(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(buildWithLayer().xmlDataWithPrettyPrint());
}
BENCHMARK(BM_Write_Layer)->Unit(benchmark::kMillisecond);

static void BM_Write_Raw(benchmark::State& state)
{
    for (auto _ : state) {
        xmlDocPtr doc = buildRaw();
        benchmark::DoNotOptimize(serialisedWithLibXml2(doc));
        xmlFreeDoc(doc);
    }
}
BENCHMARK(BM_Write_Raw)->Unit(benchmark::kMillisecond);

// The copy that XMLDocument(rootElement) makes of a tree that other handles still reach.
static void BM_CopyIntoDocument_Layer(benchmark::State& state)
{
    const XMLElement root = *buildWithLayer().rootElement();
    for (auto _ : state)
        benchmark::DoNotOptimize(XMLDocument(root));
}
BENCHMARK(BM_CopyIntoDocument_Layer)->Unit(benchmark::kMillisecond);

static void BM_Parse_Layer(benchmark::State& state)
{
    const QByteArray& bytes = sampleBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(XMLDocument::fromData(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Parse_Layer)->Unit(benchmark::kMillisecond);

static void BM_Parse_Raw(benchmark::State& state)
{
    const QByteArray& bytes = sampleBytes();
    for (auto _ : state)
        xmlFreeDoc(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, 0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Parse_Raw)->Unit(benchmark::kMillisecond);

// Parse and read every value back through the layer: what reading a document costs the layer
// (compare with BM_Parse_Raw).
static void BM_Read_Layer(benchmark::State& state)
{
    const QByteArray& bytes = sampleBytes();
    for (auto _ : state) {
        const auto document = XMLDocument::fromData(bytes);
        double sum = 0;
        document->rootElement()->firstChildElement("Notes")->enumerateChildElements([&](const XMLElement& note) {
            sum += *fromString<int>(note.attribute("ID").value_or(QString()));
            sum += *fromString<double>(note.attribute("FontSize").value_or(QString()));
            sum += fromString<QPointF>(note.attribute("Position").value_or(QString()))->x();
            sum += *fromString<double>(note.attribute("Width").value_or(QString()));
            if (const auto appearance = note.firstChildElement("Appearance"))
                sum += appearance->attribute("Fill").value_or(QString()).size();
            sum += note.stringValueOfFirstChildElement("String").value_or(QString()).size();
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Read_Layer)->Unit(benchmark::kMillisecond);

// The look at every start tag's attributes that each parse makes before libxml2 sees the bytes
// (XMLAttributeScan.h), alone: compare with BM_Parse_Layer, which includes it.
static void BM_AttributeScan_Layer(benchmark::State& state)
{
    const QByteArray& bytes = sampleBytes();
    for (auto _ : state) {
        XMLAttributeScan scan;
        benchmark::DoNotOptimize(scan.take(bytes.constData(), bytes.size()));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_AttributeScan_Layer)->Unit(benchmark::kMillisecond);

namespace {
// About as many bytes as the sample, in elements of `count` attributes, the shortest names that
// tell them apart: at the bound, the most work libxml2's check for a repeated attribute name does
// on a file of that size. Per byte, compare with BM_Parse_Layer.
QByteArray elementsWithAttributes(qsizetype count)
{
    QByteArray element = "<n";
    for (qsizetype index = 0; index < count; ++index)
        element += " a" + QByteArray::number(index, 36) + "=\"\"";
    element += "/>";
    return "<TandrelDocument><Notes>" + element.repeated(sampleBytes().size() / element.size())
        + "</Notes></TandrelDocument>";
}
} // namespace

static void BM_Parse_ElementsWithAttributes(benchmark::State& state)
{
    const QByteArray bytes = elementsWithAttributes(qsizetype(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(XMLDocument::fromData(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Parse_ElementsWithAttributes)
    ->Arg(16)
    ->Arg(64)
    ->Arg(mostAttributesPerElement)
    ->Unit(benchmark::kMillisecond);

TANDREL_BENCHMARK_MAIN()
