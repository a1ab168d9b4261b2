#pragma once
// A list reply as the service sends it, for the benchmarks: count addresses with local parts of 5 to 12
// letters and digits on the six mail domains, every third with an expiry date; and a purpose note
// ("address TAB note") for each address that wantsNote picks, appended to notes when given.

#include <QString>
#include <QStringList>

#include <functional>
#include <random>

inline QString ListReplyPayload(int count, unsigned seed, QStringList* notes = nullptr,
                                const std::function<bool(int index)>& wantsNote = {})
{
    static const char* const domains[] = {"@tarn.example",  "@post.example",  "@hut.example",
                                          "@kappe.example", "@maske.example", "@mantel.example"};
    std::mt19937 random(seed);
    QString text;
    for (int i = 0; i < count; ++i) {
        QString local;
        const int length = 5 + int(random() % 8);
        for (int k = 0; k < length; ++k) {
            const unsigned r = random() % 36;
            local += r < 26 ? QChar(char16_t(u'a' + r)) : QChar(char16_t(u'0' + (r - 26)));
        }
        const QString address = local + QLatin1String(domains[random() % 6]);
        text += address + u';';
        if (i % 3 == 0)
            text += QStringLiteral("%1.%2.27").arg(1 + i % 28, 2, 10, QChar(u'0')).arg(1 + i % 12, 2, 10, QChar(u'0'));
        text += u'\n';
        if (notes && wantsNote && wantsNote(i))
            notes->append(address + u'\t' + QStringLiteral("Anmeldung beim Shop Nummer %1").arg(i));
    }
    return text;
}
