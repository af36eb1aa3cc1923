// The two kinds of file the program opens and makes: estimates (".QV1") and masters (".QM2"). The
// values are the ones stored in records and the profile; convert with a static_cast only where a kind
// is read from or written to one of those.
#pragma once

namespace framework {

enum class FileKind { Estimate = 0, Master = 1 };

} // namespace framework
