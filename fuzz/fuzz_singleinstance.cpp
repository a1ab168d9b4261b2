// Fuzz target for the single-instance channel's reader: whatever a local peer writes on the socket, the
// running program reads its first line as the socket does (at most one byte more than the longest request,
// blanks trimmed) and acts only on "show", "pick" or "new-address", each with at most a well-formed
// activation token. What it reads is exactly what a later start sending that request writes.
#include "fuzzsupport.h"
#include "platform/activationtoken.h"
#include "platform/singleinstance.h"

#include <algorithm>

namespace {

InstanceStart StartFor(InstanceVerb verb)
{
    switch (verb) {
    case InstanceVerb::Pick:
        return InstanceStart::Pick;
    case InstanceVerb::NewAddress:
        return InstanceStart::NewAddress;
    case InstanceVerb::Show:
        break;
    }
    return InstanceStart::Normal;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using fuzz::Check;
    const QByteArray received = fuzz::Bytes(data, size);
    // As QLocalSocket::readLine(kMaxInstanceRequestLength + 1) gives the first line.
    const qsizetype end = received.indexOf('\n');
    const qsizetype lineLength = end < 0 ? received.size() : end + 1;
    const QByteArray first = received.left(std::min(lineLength, kMaxInstanceRequestLength + 1));

    const std::optional<InstanceRequest> request = ReadReceivedInstanceRequest(first);
    if (!request)
        return 0;
    const QByteArray line = first.trimmed();
    Check(first.endsWith('\n'), "only a whole line is read");
    Check(line.size() <= kMaxInstanceRequestLength, "no request longer than the longest one");
    Check(request->activationToken.isEmpty() || IsActivationToken(request->activationToken), "only real tokens");
    Check(line.startsWith(request->verb == InstanceVerb::Show         ? "show"
                          : request->verb == InstanceVerb::Pick       ? "pick"
                                                                      : "new-address"),
          "the verb is the line's first word");
    if (!request->activationToken.isEmpty())
        Check(line.endsWith(request->activationToken.toLatin1()), "the token is the line's last word");

    QByteArray again = InstanceRequestLine(StartFor(request->verb), request->activationToken);
    Check(again.endsWith('\n'), "a sent line ends with its line end");
    again.chop(1);
    Check(again.size() <= kMaxInstanceRequestLength, "a sent line fits");
    Check(ReadInstanceRequest(again) == request, "what is read is what a later start sends");
    return 0;
}
