/*
 * Operations on text attributes by name, where each name stands for one optional member. withField
 * alone maps a name to its member and hands it to a generic visitor; has, remove, take and
 * sameValue are single visits, the last two using sameField to fetch the matching member of a
 * second set. only, merge and count build on these. merge and count walk allAttributeNames, so a
 * new attribute needs an entry there as well as a case in the switch.
 */
#include "Platform/TextAttributes.h"

namespace tdr {

namespace {

// Calls `visit` with the field that holds the named attribute.
template <typename Attributes, typename Visit>
decltype(auto) withField(Attributes& attributes, AttributeName name, Visit&& visit)
{
    switch (name) {
    case AttributeName::font: return visit(attributes.font);
    case AttributeName::foregroundColor: return visit(attributes.foregroundColor);
    case AttributeName::backgroundColor: return visit(attributes.backgroundColor);
    case AttributeName::paragraphStyle: return visit(attributes.paragraphStyle);
    case AttributeName::underlineStyle: return visit(attributes.underlineStyle);
    case AttributeName::underlineColor: return visit(attributes.underlineColor);
    case AttributeName::strikethroughStyle: return visit(attributes.strikethroughStyle);
    case AttributeName::strikethroughColor: return visit(attributes.strikethroughColor);
    case AttributeName::link: return visit(attributes.link);
    case AttributeName::originalFont: return visit(attributes.originalFont);
    }
    return visit(attributes.originalFont); // not reached: every name is handled above
}

// The same field of another attribute set, of the same type as `field`.
template <typename Field>
const Field& sameField(const TextAttributes& other, AttributeName name)
{
    // The visitor is compiled for every member type, so the type test discards assignments that
    // would not compile. The pointer stays null if Field is not the named member's type: callers
    // must deduce Field from the same name.
    const Field* result = nullptr;
    withField(other, name, [&result](const auto& field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, Field>)
            result = &field;
    });
    return *result;
}

} // namespace

bool TextAttributes::has(AttributeName name) const
{
    return withField(*this, name, [](const auto& field) { return field.has_value(); });
}

void TextAttributes::remove(AttributeName name)
{
    withField(*this, name, [](auto& field) { field.reset(); });
}

void TextAttributes::take(AttributeName name, const TextAttributes& other)
{
    withField(*this, name, [&](auto& field) { field = sameField<std::decay_t<decltype(field)>>(other, name); });
}

bool TextAttributes::sameValue(AttributeName name, const TextAttributes& other) const
{
    return withField(*this, name, [&](const auto& field) {
        return field == sameField<std::decay_t<decltype(field)>>(other, name);
    });
}

TextAttributes TextAttributes::only(AttributeName name) const
{
    TextAttributes result;
    result.take(name, *this);
    return result;
}

void TextAttributes::merge(const TextAttributes& other)
{
    // take copies absence too, so without the has test an attribute missing from `other` would be
    // cleared here.
    for (AttributeName name : allAttributeNames)
        if (other.has(name))
            take(name, other);
}

int TextAttributes::count() const
{
    int present = 0;
    for (AttributeName name : allAttributeNames)
        present += has(name) ? 1 : 0;
    return present;
}

} // namespace tdr
