/*
 * Covers the in-memory behaviour of a note style: its defaults, its identity and the comparison of
 * its parts. A style carries two separate identifiers, an id that decides equality and a unique id
 * kept as text, and the tests show which operations renew or ignore each. Attributes and flags
 * compare by value, so they are checked apart from the style that holds them.
 */
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/Models/TDRNote.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <unordered_set>

using namespace tdr;

TEST(NoteStyle, NewStyleHasTheDefaultsAndIdentitiesOfItsOwn)
{
    const NoteStyle first;
    const NoteStyle second;

    EXPECT_EQ(first.name(), "Untitled Note Style");
    EXPECT_EQ(first.includedAttributes(), NoteStyle::IncludedAttributes());
    EXPECT_EQ(first.attributes(), NoteStyle::Attributes());
    EXPECT_EQ(first.keyboardShortcut(), "");

    EXPECT_EQ(first.name(), second.name());
    // Both identifiers are generated per object, so two new styles are unequal although their
    // contents match.
    EXPECT_NE(first.id(), second.id());
    EXPECT_NE(first.uniqueID(), second.uniqueID());
    EXPECT_FALSE(first == second);

    // Upper-case 8-4-4-4-12 hexadecimal, and not the text of its own id.
    static const QRegularExpression uuidForm(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(uuidForm.match(first.uniqueID()).hasMatch()) << first.uniqueID().toStdString();
    EXPECT_NE(first.uniqueID(), NoteStyle::uuidText(first.id()));
    // QUuid gives lower-case text, so the unique id is lowered first; otherwise the difference in
    // case alone would make this pass.
    EXPECT_NE(first.uniqueID().toLower(), first.id().toString(QUuid::WithoutBraces));
}

TEST(NoteStyle, EqualityAndHashingFollowTheIdOnly)
{
    NoteStyle original;
    original.attributes().fontSize = 14.0;

    // Copying keeps the id, so the copy stays equal however much of the rest is changed.
    NoteStyle copy = original;
    copy.setName(QStringLiteral("Renamed"));
    copy.setUniqueID(QStringLiteral("OTHER"));
    copy.attributes().fontSize = 30.0;
    copy.setKeyboardShortcut(QStringLiteral("k"));
    EXPECT_TRUE(copy == original);

    NoteStyle reset = original;
    // A reset renews both identifiers and leaves the name and the attributes alone.
    reset.resetID();
    EXPECT_FALSE(reset == original);
    EXPECT_NE(reset.uniqueID(), original.uniqueID());
    EXPECT_EQ(reset.name(), original.name());
    EXPECT_EQ(reset.attributes(), original.attributes());

    // The hash takes the unique id too: an exact copy hashes alike, a changed unique id need not.
    const NoteStyle exactCopy = original;
    EXPECT_EQ(qHash(exactCopy, 7), qHash(original, 7));
    EXPECT_EQ(std::hash<NoteStyle>()(exactCopy), std::hash<NoteStyle>()(original));
    // Fixes the exact ingredients of the hash: the seed, the id and the unique id. Equal styles
    // whose unique ids differ can therefore land in different buckets of a set.
    EXPECT_EQ(qHash(original, 7), qHashMulti(7, original.id(), original.uniqueID()));

    QSet<NoteStyle> qtSet{original, exactCopy, reset};
    // The original and its exact copy collapse into one entry and the reset style is the second.
    EXPECT_EQ(qtSet.size(), 2);
    std::unordered_set<NoteStyle> stdSet{original, exactCopy, reset};
    EXPECT_EQ(stdSet.size(), 2u);
}

TEST(NoteStyle, IncludedAttributesDefaultEveryFlagLeftOut)
{
    // Naming one flag leaves the others at their member defaults, which are not all the same:
    // three stay true and three false.
    const NoteStyle::IncludedAttributes flags{.fontStyle = false};
    EXPECT_FALSE(flags.fontStyle);
    EXPECT_TRUE(flags.textAlignmentAndIndent);
    EXPECT_TRUE(flags.bodyStyle);
    EXPECT_TRUE(flags.textColor);
    EXPECT_FALSE(flags.fadedSetting);
    EXPECT_FALSE(flags.sizeSetting);
    EXPECT_FALSE(flags.magneticSetting);
    EXPECT_NE(flags, NoteStyle::IncludedAttributes());
}

TEST(NoteStyle, AttributesCompareFieldByField)
{
    using Attributes = NoteStyle::Attributes;
    // The reference value for the comparisons below, each of which changes one field of a fresh
    // copy.
    const Attributes full{.fontSize = 12.0,
                          .textColor = Color::rgb(1, 0, 0),
                          .borderThickness = 2,
                          .borderType = NoteBorderStyle::cloud,
                          .borderColor = Color::gray(0.5),
                          .fillColor = Color::deviceRGB(0.1, 0.2, 0.3),
                          .alignment = NSTextAlignment::center,
                          .indentLevel = 1,
                          .size = QSizeF(100, 50),
                          .faded = false,
                          .magnetic = true,
                          .shadow = false,
                          .isBold = true,
                          .isItalic = false,
                          .isUnderlined = true,
                          .isStruckthrough = false};
    EXPECT_EQ(full, full);

    Attributes noFill = full;
    // An unset value differs from a set one, whichever side it stands on.
    noFill.fillColor.reset();
    EXPECT_NE(full, noFill);
    EXPECT_NE(noFill, full);

    // Colours compare by kind as well as components.
    Attributes plainFill = full;
    plainFill.fillColor = Color::rgb(0.1, 0.2, 0.3);
    EXPECT_NE(full, plainFill);

    // A false flag is a set value.
    Attributes unsetFaded = full;
    unsetFaded.faded.reset();
    EXPECT_NE(full, unsetFaded);

    // Sizes compare exactly, unlike QSizeF's own comparison.
    Attributes nearlySameSize = full;
    nearlySameSize.size = QSizeF(100.0000000001, 50);
    EXPECT_NE(full, nearlySameSize);
}

TEST(NoteStyle, StyleFromANoteIsANewUntitledStyle)
{
    TDRNote note;
    // A size that differs from the unset default would show up below if the constructor copied it.
    // Attributes::from is what reads values off a note.
    note.setFontSize(30);
    const NoteStyle style(note);
    EXPECT_EQ(style.name(), "Untitled Note Style");
    EXPECT_EQ(style.includedAttributes(), NoteStyle::IncludedAttributes());
    EXPECT_EQ(style.attributes(), NoteStyle::Attributes());
    EXPECT_EQ(style.keyboardShortcut(), "");
}
