# Runs check_layers.cmake on the small source tree in fixture/ and compares what it reports with the
# refusals expected there: each one is reported, nothing else is, and the check fails.
#
#   cmake -DCHECK=<check_layers.cmake> -DFIXTURE=<fixture folder> -DQT_WIDGETS_INCLUDE=<folder>
#         -DQT_GUI_INCLUDE=<folder> -P check_fixture.cmake

cmake_minimum_required(VERSION 3.25)

set(expected
    "service/refused.cpp: service/ must not include app/mainwindow.h (a layer above it)"
    "service/refused.cpp: includes ../app/program.h by a relative path"
    "service/refused.cpp: service/ asks the user nothing but includes platform/dialogs.h"
    "service/refused.cpp: service/ works without Qt GUI but includes QImage"
    "service/refused.cpp: service/ works without Qt GUI but includes QtGui/QColor"
    "service/refused.cpp: service/ works without widgets but includes QtWidgets/QLabel"
    "platform/refused.h: platform/ works without widgets but includes QWidget"
    "platform/refused.h: includes ./clock.h by a relative path"
    "addresses/refused.cpp: addresses/ works without widgets but includes addresses/widgets/addresslistview.h"
    "addresses/refused.cpp: addresses/ must not include service/servicerequest.h (a layer above it)"
    "devserver/shared.cpp: the stand-in service includes the client's platform/textutil.h"
)

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -DQT_WIDGETS_INCLUDE=${QT_WIDGETS_INCLUDE}
        -DQT_GUI_INCLUDE=${QT_GUI_INCLUDE} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

set(problems 0)
if(result EQUAL 0)
    message("the check passed the fixture")
    math(EXPR problems "${problems} + 1")
endif()
string(REPLACE "\n" ";" lines "${output}")
set(reported)
foreach(line ${lines})
    if(line MATCHES "^[a-z]+/.*: ")
        list(APPEND reported "${line}")
    endif()
endforeach()
foreach(line ${expected})
    if(NOT line IN_LIST reported)
        message("not reported: ${line}")
        math(EXPR problems "${problems} + 1")
    endif()
endforeach()
foreach(line ${reported})
    if(NOT line IN_LIST expected)
        message("reported wrongly: ${line}")
        math(EXPR problems "${problems} + 1")
    endif()
endforeach()
if(problems GREATER 0)
    message(FATAL_ERROR "the layering check misjudged the fixture:\n${output}")
endif()
message("layering fixture: ok")
