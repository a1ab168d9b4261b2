/*
 * Builds and reads the one line a later start sends to the running program. InstanceStartFor maps
 * the command line to a start kind, and InstanceRequestLine turns that kind into a verb word with
 * an optional activation token. On the receiving side, ReadReceivedInstanceRequest checks the line
 * end and ReadInstanceRequest accepts a known word with at most one more word. Both directions use
 * the kVerbWords table, so a word added there is both sent and understood.
 */
#include "platform/singleinstance.h"

#include "platform/activationtoken.h"
#include "platform/textutil.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<QByteArrayView, InstanceVerb>, 3> kVerbWords{{
    {"show", InstanceVerb::Show},
    {"pick", InstanceVerb::Pick},
    {"new-address", InstanceVerb::NewAddress},
}};

QByteArrayView WordOf(InstanceVerb verb)
{
    for (const auto& [word, known] : kVerbWords) {
        if (known == verb)
            return word;
    }
    // The table holds every verb, so this fallback to Show's word is not reached by them.
    return kVerbWords[0].first;
}

} // namespace

InstanceStart InstanceStartFor(const QString& commandLine)
{
    if (TrimBlanks(commandLine).compare(QStringLiteral("/AUTOSTART"), Qt::CaseInsensitive) == 0)
        return InstanceStart::Autostart;
    if (commandLine == QStringLiteral("/phoenix"))
        return InstanceStart::Phoenix;
    return InstanceStart::Normal;
}

QByteArray InstanceRequestLine(InstanceStart start, const QString& activationToken)
{
    InstanceVerb verb = InstanceVerb::Show;
    switch (start) {
    case InstanceStart::Autostart:
        // Autostart sends its word alone, with no token.
        return QByteArrayLiteral("autostart\n");
    case InstanceStart::Pick:
        verb = InstanceVerb::Pick;
        break;
    case InstanceStart::NewAddress:
        verb = InstanceVerb::NewAddress;
        break;
    case InstanceStart::Normal:
    case InstanceStart::Phoenix:
        break;
    }
    QByteArray line = WordOf(verb).toByteArray();
    if (IsActivationToken(activationToken))
        line += ' ' + activationToken.toLatin1();
    return line + '\n';
}

std::optional<InstanceRequest> ReadInstanceRequest(QByteArrayView line)
{
    if (line.size() > kMaxInstanceRequestLength)
        return std::nullopt;
    const qsizetype blank = line.indexOf(' ');
    const QByteArrayView word = blank < 0 ? line : line.first(blank);
    // "pick abc" splits into the word "pick" and the rest "abc"; without a blank the rest is
    // empty.
    const QByteArrayView rest = blank < 0 ? QByteArrayView() : line.sliced(blank + 1);
    // One word after the verb at most: "show a b" is no request of ours.
    if (rest.contains(' '))
        return std::nullopt;
    for (const auto& [known, verb] : kVerbWords) {
        if (word != known)
            continue;
        InstanceRequest request{verb, {}};
        const QString token = QString::fromLatin1(rest);
        if (IsActivationToken(token))
            request.activationToken = token;
        return request;
    }
    return std::nullopt;
}

std::optional<InstanceRequest> ReadReceivedInstanceRequest(const QByteArray& received)
{
    // A line that readLine cut off at the length limit has no line end, and it is refused rather
    // than read as a shorter request.
    if (!received.endsWith('\n'))
        return std::nullopt;
    return ReadInstanceRequest(received.trimmed());
}
