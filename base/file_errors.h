// The one error of a file's read or look-up that is no error number of the
// system's: beside errno's values, which are all positive.
#ifndef QPV_BASE_FILE_ERRORS_H
#define QPV_BASE_FILE_ERRORS_H

// The error of a path that names a folder, device, named pipe or socket where
// a regular file is asked for.
constexpr int kNotRegularFile = -1;

#endif
