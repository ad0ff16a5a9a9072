<!DOCTYPE html>
<html>
<head><meta charset="utf-8"><meta name="viewport" content="width=device-width"><title>暂无页面</title></head>
<body><p id="nopage">该应用暂未开放</p></body>
</html>
