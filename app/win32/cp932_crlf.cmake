# Writes IN (UTF-8 text) to OUT in code page 932 with CR LF line ends, as Jw_cad and cmd.exe
# read batch files. Run with: cmake -DIN=... -DOUT=... -DICONV=... -P cp932_crlf.cmake
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}.crlf" "${text}")
execute_process(COMMAND "${ICONV}" -f UTF-8 -t CP932 INPUT_FILE "${OUT}.crlf" OUTPUT_FILE "${OUT}"
                RESULT_VARIABLE status)
file(REMOVE "${OUT}.crlf")
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "iconv could not write ${OUT} in code page 932")
endif()
