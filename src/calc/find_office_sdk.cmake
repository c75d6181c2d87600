# Debian's LibreOffice SDK (libreoffice-dev): the UNO type tools, the C++ UNO bridge's headers and libraries,
# and the office's own type registries, from which the headers of the office's types are made. Without it the
# extension is not built, and the rest of the build goes on.
set(OFFICE_PROGRAM_DIR /usr/lib/libreoffice/program CACHE PATH "The office's program folder")
set(OFFICE_SDK_DIR /usr/lib/libreoffice/sdk CACHE PATH "The LibreOffice SDK")
find_program(OFFICE_CPPUMAKER cppumaker PATHS ${OFFICE_SDK_DIR}/bin NO_DEFAULT_PATH)
find_program(OFFICE_UNOIDL_WRITE unoidl-write PATHS ${OFFICE_SDK_DIR}/bin NO_DEFAULT_PATH)
find_path(OFFICE_SDK_INCLUDE cppuhelper/implbase1.hxx PATHS ${OFFICE_SDK_DIR}/include NO_DEFAULT_PATH)
find_library(OFFICE_CPPU uno_cppu PATHS ${OFFICE_SDK_DIR}/lib NO_DEFAULT_PATH)
find_library(OFFICE_CPPUHELPER uno_cppuhelpergcc3 PATHS ${OFFICE_SDK_DIR}/lib NO_DEFAULT_PATH)
find_library(OFFICE_SAL uno_sal PATHS ${OFFICE_SDK_DIR}/lib NO_DEFAULT_PATH)
set(OFFICE_TYPES_RDB ${OFFICE_PROGRAM_DIR}/types.rdb)
set(OFFICE_OFFAPI_RDB ${OFFICE_PROGRAM_DIR}/types/offapi.rdb)
if(OFFICE_CPPUMAKER AND OFFICE_UNOIDL_WRITE AND OFFICE_SDK_INCLUDE AND OFFICE_CPPU AND OFFICE_CPPUHELPER
   AND OFFICE_SAL AND EXISTS ${OFFICE_TYPES_RDB} AND EXISTS ${OFFICE_OFFAPI_RDB})
  message(STATUS "LibreOffice SDK found: the Calc extension torvane.oxt is built")
else()
  message(STATUS "LibreOffice SDK not found (Debian package libreoffice-dev): the Calc extension is not built")
  set(TORVANE_CALC OFF)
endif()
