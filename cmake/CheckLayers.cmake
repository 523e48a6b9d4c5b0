# cmake -DSOURCE_DIR=... -P CheckLayers.cmake
# Fails on what the include roots of the layers cannot refuse by themselves:
#  - an include that climbs by a relative path ("../engine/x.h"), which would
#    reach a layer the including one does not link;
#  - an operating-system header outside platform/ (the layer that alone
#    talks to the system);
#  - a Qt header outside the unpacker's shell.
set(os_headers
  "unistd|fcntl|dlfcn|windows|winbase|winnt|pthread|signal|dirent|termios|poll|iconv|langinfo|pwd|grp"
  "|spawn|syslog|link|execinfo|sched|semaphore|strings|utime|glob|fnmatch|wordexp|netdb|ftw|libgen"
  "|sys/[a-z_]+|arpa/[a-z_]+|netinet/[a-z_]+|linux/[a-z_]+|mach/[a-z_]+|shlobj|shellapi|commdlg|commctrl")
string(JOIN "" os_headers ${os_headers})
set(roots arjlib unpacker outside tools platform interfaces)
set(violations)
foreach(root ${roots})
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${root}/*.cpp ${SOURCE_DIR}/${root}/*.h)
  foreach(f ${files})
    file(STRINGS ${SOURCE_DIR}/${f} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      if(line MATCHES "#[ \t]*include[ \t]*\"\\.\\./")
        list(APPEND violations "${f}: an include that climbs by a relative path: ${line}")
      endif()
      if(NOT f MATCHES "^platform/" AND line MATCHES "#[ \t]*include[ \t]*<(${os_headers})\\.h>")
        list(APPEND violations "${f}: an operating-system header outside platform/: ${line}")
      endif()
      if(NOT f MATCHES "^unpacker/shell/" AND line MATCHES "#[ \t]*include[ \t]*<Q[A-Za-z]+(/[A-Za-z]+)?>")
        list(APPEND violations "${f}: a Qt header outside the shell: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "layering rules broken:\n  ${text}")
endif()
