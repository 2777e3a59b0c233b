#pragma once

#include <QString>

// How one kind of link is written: open01 + target + open02 + visible address + close01.
struct LinkForm
{
    QString open01;
    QString open02;
    QString close01;
};

// Turns every web address beginning with "http://", "https://" or "www." and every e-mail address
// into a link written with the given template pieces; all other text, including the punctuation and
// line breaks around an address, is kept as it is. A "www." address links to "http://" followed by
// the address as typed. E-mail links are written like web links, with mailCall01 before the address
// in the target.
QString LinkifyText(const QString &text, const QString &linkOpen01, const QString &linkOpen02,
                    const QString &linkClose01, const QString &mailCall01);

// The same, with web addresses written in webForm and e-mail addresses in mailForm.
QString LinkifyText(const QString &text, const LinkForm &webForm, const LinkForm &mailForm);
