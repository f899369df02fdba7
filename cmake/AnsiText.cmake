# cmake -DIN=<UTF-8 text> -DOUT=<file> [-DVERSION_TEXT=...] -P AnsiText.cmake
# Writes a text of the distributable folder as the programs and Windows read
# it: the ANSI code page of a Japanese system (932), lines ended by CR LF.
# "@VERSION_TEXT@" in the text becomes the version. Fails on a character the
# code page lacks.
cmake_minimum_required(VERSION 3.25)
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(REPLACE "@VERSION_TEXT@" "${VERSION_TEXT}" text "${text}")
file(WRITE "${OUT}.utf8" "${text}")
execute_process(COMMAND iconv -f UTF-8 -t CP932 "${OUT}.utf8" OUTPUT_FILE "${OUT}" RESULT_VARIABLE result
                ERROR_VARIABLE error)
file(REMOVE "${OUT}.utf8")
if(NOT result EQUAL 0)
    file(REMOVE "${OUT}")
    message(FATAL_ERROR "${IN}: not all of it is in code page 932: ${error}")
endif()
