#pragma once

#include <QString>

// Edit masks as designs write them ("!99/99/0000;1;_": the mask, whether
// literals are kept, the blank character) turned into a QLineEdit input
// mask. Mask characters: 0 digit, 9 optional digit, L letter, l optional
// letter, A letter or digit, a optional one, C any character, c optional
// one, # digit or sign, > upper case, < lower case, \ the next is literal,
// ! (leading blanks) is dropped; anything else is a literal.
class EditMask
{
public:
    static QString toInputMask(const QString &mask);
};
