# Fails when a source file includes a header from a folder above its own. The folders, lowest first:
#   platform, settings, addresses, service, tray, app
# A folder's subfolders (platform/gui, addresses/widgets) belong to it. Code outside the window side
# (platform, settings, addresses and service, without their gui/widgets subfolders) includes no Qt Widgets
# header, so requests, replies and data run without a window. The stand-in service includes nothing of the
# client but the service constants and result codes it shares; the demo's set-up tool beside it (demosetup.cpp)
# writes the client's settings file and so uses the client's settings store. The request and reply code
# (service) includes no Qt GUI header either, and none of the desktop interfaces that talk to the user (message
# boxes, clipboard, notifications, opening links): it reports outcomes, the app shows them. No include names a
# path relative to the including file ("../x.h", "./x.h"): that would step around the include roots of the
# libraries.
#
#   cmake -DROOT=<source folder> -DQT_WIDGETS_INCLUDE=<QtWidgets include folder>
#         -DQT_GUI_INCLUDE=<QtGui include folder> -P check_layers.cmake

set(layers platform settings addresses service tray app)
set(widgetFree platform settings addresses service)
set(guiFree service)
# What service/ must not talk to: the user is the app's.
set(userFacing platform/dialogs.h platform/notifier.h platform/desktop.h platform/clipboard.h)
# The client headers the stand-in service shares.
set(devserverShared service/serviceconstants.h service/resultcodes.h)

# Header names that belong to Qt Widgets (QWidget, QLabel, ...).
set(widgetHeaders "")
if(QT_WIDGETS_INCLUDE AND IS_DIRECTORY "${QT_WIDGETS_INCLUDE}")
    file(GLOB widgetHeaders RELATIVE "${QT_WIDGETS_INCLUDE}" "${QT_WIDGETS_INCLUDE}/Q*")
endif()
if(NOT widgetHeaders)
    message(FATAL_ERROR "Qt Widgets headers not found in '${QT_WIDGETS_INCLUDE}'")
endif()
# Header names that belong to Qt GUI (QColor, QImage, ...).
set(guiHeaders "")
if(QT_GUI_INCLUDE AND IS_DIRECTORY "${QT_GUI_INCLUDE}")
    file(GLOB guiHeaders RELATIVE "${QT_GUI_INCLUDE}" "${QT_GUI_INCLUDE}/Q*")
endif()
if(NOT guiHeaders)
    message(FATAL_ERROR "Qt GUI headers not found in '${QT_GUI_INCLUDE}'")
endif()

set(problems 0)
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.cpp")
foreach(source ${sources})
    string(REGEX MATCH "^[^/]+" top "${source}")
    list(FIND layers "${top}" ownRank)
    set(isDevserver FALSE)
    if(source STREQUAL "devserver/demosetup.cpp")
        continue()
    elseif(top STREQUAL "devserver")
        set(isDevserver TRUE)
    elseif(ownRank LESS 0)
        continue() # tests, benchmarks, fuzz targets and tools may use every layer
    endif()
    set(widgetFreeFile FALSE)
    list(FIND widgetFree "${top}" free)
    if(free GREATER_EQUAL 0 AND NOT source MATCHES "^[^/]+/(gui|widgets)/")
        set(widgetFreeFile TRUE)
    endif()
    list(FIND guiFree "${top}" guiFreeIndex)

    file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header "${line}")
        string(REGEX MATCH "^[^/]+" headerTop "${header}")
        if(header MATCHES "(^|/)\\.\\.?/")
            message("${source}: includes ${header} by a relative path")
            math(EXPR problems "${problems} + 1")
            continue()
        endif()
        if(isDevserver)
            list(FIND layers "${headerTop}" headerRank)
            list(FIND devserverShared "${header}" sharedIndex)
            if(headerRank GREATER_EQUAL 0 AND sharedIndex LESS 0)
                message("${source}: the stand-in service includes the client's ${header}")
                math(EXPR problems "${problems} + 1")
            endif()
            continue()
        endif()
        list(FIND layers "${headerTop}" headerRank)
        if(headerRank GREATER ownRank)
            message("${source}: ${top}/ must not include ${header} (a layer above it)")
            math(EXPR problems "${problems} + 1")
        endif()
        if(widgetFreeFile)
            string(REGEX REPLACE "^QtWidgets/" "" bare "${header}")
            list(FIND widgetHeaders "${bare}" isWidgetHeader)
            if(isWidgetHeader GREATER_EQUAL 0 OR header MATCHES "/(gui|widgets)/")
                message("${source}: ${top}/ works without widgets but includes ${header}")
                math(EXPR problems "${problems} + 1")
            endif()
        endif()
        list(FIND userFacing "${header}" userFacingIndex)
        if(guiFreeIndex GREATER_EQUAL 0 AND userFacingIndex GREATER_EQUAL 0)
            message("${source}: ${top}/ asks the user nothing but includes ${header}")
            math(EXPR problems "${problems} + 1")
        endif()
        if(guiFreeIndex GREATER_EQUAL 0)
            string(REGEX REPLACE "^QtGui/" "" bare "${header}")
            list(FIND guiHeaders "${bare}" isGuiHeader)
            if(isGuiHeader GREATER_EQUAL 0 OR header MATCHES "^QtGui/")
                message("${source}: ${top}/ works without Qt GUI but includes ${header}")
                math(EXPR problems "${problems} + 1")
            endif()
        endif()
    endforeach()
endforeach()

if(problems GREATER 0)
    message(FATAL_ERROR "${problems} include(s) break the layering")
endif()
message("layering: ok")
