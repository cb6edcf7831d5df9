#include "zip/ZipArguments.h"

using namespace Qt::StringLiterals;

std::optional<ZipRequest> parseZipArguments(const QStringList &arguments)
{
    ZipRequest request;
    bool adding = false;
    qsizetype next = 0;
    for (; next < arguments.size() && arguments.at(next).startsWith(u'-'); ++next) {
        const QString &option = arguments.at(next);
        if (option == u"-a"_s)
            adding = true;
        else if (option == u"-r"_s)
            request.recurse = true;
        else
            return std::nullopt;
    }
    if (!adding || arguments.size() - next < 2)
        return std::nullopt;
    request.archive = arguments.at(next);
    request.patterns = arguments.mid(next + 1);
    return request;
}

QString zipUsage() { return u"Aufruf: trelvix-zip -a [-r] ARCHIV MUSTER..."_s; }
